#!/usr/bin/python3
# The instrument sources end to end at the real program, read back as a navigator meets
# them: three copies of the program run side by side on a private desktop (Xvfb, openbox, a
# private session bus and the AT-SPI bus; tyopoyta.py), in Finnish, each on a source of its
# own, and this script reads the live panel, the leg table and the announcements through
# AT-SPI (pyatspi) as a screen reader does, presses F8 with xdotool, and takes screenshots.
#
# - serial: a pty pair made by socat; the scenario simulator's sentences (compass heading
#   with deviation and variation, and the log) written into one end thirty times faster than
#   sailed, the program on the other; F8 closes the leg, whose calculated position lies within
#   the fields' rounding of the simulator's true track. socat ended (the device unplugged):
#   the panel says so and the data is stale at once, and it is announced; socat started again:
#   the program opens the device by itself and the data flows.
# - TCP: a server on a free port of loopback; it drops the connection and goes away for a
#   few seconds: the panel says so, the program tries again after pauses growing 1, 2, 4 s
#   (read in the panel's reason), reconnects once the server is back no sooner than the
#   pauses allow, and the running leg continues: F8 closes it where the true track is.
# - UDP: a million lines of garbage (binary bytes, 10 kB lines, NUL bytes, wrong checksums,
#   letters in the fields, random text) sent as fast as loopback takes them; meanwhile the
#   program answers the accessibility bus (the worst answer's time is printed, a generous
#   bound asserted); it does not end, and valid sentences afterwards form a leg. The sender
#   stopped, the stale data is announced on the bus.
# - the panel's controls: unique Finnish names, roles, and what each shows readable as its
#   value and text.
#
# The simulated clock stands still while a source is away (the ship's log would otherwise
# jump by what thirty times the pause sails, which no ship does within the pause).
#
# Usage: instrumentit_vaylalla.py <ruvelo program> <scenario simulator> [folder for screenshots]
# Exits with 0 when every check holds, 1 with the failed checks listed.
import json
import math
import os
import random
import re
import signal
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tyopoyta  # noqa: E402
from tyopoyta import Kuoli, odota, xdotool  # noqa: E402

SISALLA = "RUVELO_INSTRUMENTIT_SISALLA"
KERROIN = 30.0          # the simulator's seconds sailed per second of the receive clock
ETAPIN_AIKA = 64.0      # receive seconds before F8 (a leg under a minute cannot be entered)


def kuole(viesti):
    print("instrumentit_vaylalla: " + viesti, file=sys.stderr)
    sys.exit(1)


if os.environ.get(SISALLA) != "1":
    if len(sys.argv) not in (3, 4):
        kuole("usage: instrumentit_vaylalla.py <ruvelo> <nmea-simulaattori> [screenshots]")
    puuttuu = tyopoyta.puuttuvat(("socat",))
    if puuttuu:
        kuole("not installed (scripts/deps installs them): " + ", ".join(puuttuu))
    sys.exit(tyopoyta.istunnossa(SISALLA, __file__, sys.argv[1:], 280))

# --- Inside the private session bus ------------------------------------------------------------

ohjelma = os.path.abspath(sys.argv[1])
simulaattori = os.path.abspath(sys.argv[2])
kuvat = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
poyta = tyopoyta.Tyopoyta("ruvelo-instrumentit-")
virheet = []
lukemat = []  # the figures measured, printed at the end


def tarkista(ehto, viesti):
    if not ehto:
        virheet.append(viesti)
        print("FAILED: " + viesti, file=sys.stderr, flush=True)
    return ehto


def kerro(viesti):
    lukemat.append(viesti)
    print(viesti, flush=True)


def vapaa_portti(laji):
    with socket.socket(socket.AF_INET, laji) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# --- The voyages: the simulator's sentences sent as its clock comes round ----------------------

class Purjehdus:
    """A scenario's lines by their simulated time, given out as the simulated clock (KERROIN
    times the real one while it runs) comes round. `viimeinen` is the simulated time of the
    last line given out."""

    def __init__(self, nimi, skenaario):
        polku = os.path.join(poyta.tyo, nimi)
        with open(polku + ".json", "w") as f:
            json.dump(skenaario, f)
        subprocess.run(["/usr/bin/python3", simulaattori, "--skenaario", polku + ".json",
                        "--tallenne", polku + ".txt", "--jalki", polku + ".csv"], check=True,
                       timeout=60)
        self.rivit = []
        with open(polku + ".txt") as f:
            for rivi in f:
                if rivi.startswith("#"):
                    continue
                aika, lause = rivi.rstrip("\n").split(" ", 1)
                self.rivit.append((float(aika), (lause + "\r\n").encode()))
        self.jalki = []
        with open(polku + ".csv") as f:
            next(f)
            for rivi in f:
                t, la, lo = rivi.split(",")
                self.jalki.append((float(t), float(la), float(lo)))
        self.lukko = threading.Lock()
        self.seuraava = 0
        self.kello = 0.0       # simulated seconds when it last started or stopped
        self.alkoi = None      # the real time it started, None when it stands still
        self.viimeinen = None

    def kulje(self):
        with self.lukko:
            if self.alkoi is None:
                self.alkoi = time.monotonic()

    def seis(self):
        with self.lukko:
            if self.alkoi is not None:
                self.kello += (time.monotonic() - self.alkoi) * KERROIN
                self.alkoi = None

    def kulkee(self):
        return self.alkoi is not None

    def uudet(self):
        """The lines whose turn has come, as one chunk (b"" when none)."""
        with self.lukko:
            nyt = self.kello + ((time.monotonic() - self.alkoi) * KERROIN
                                if self.alkoi is not None else 0)
            alku = self.seuraava
            while self.seuraava < len(self.rivit) and self.rivit[self.seuraava][0] <= nyt:
                self.seuraava += 1
            if self.seuraava > alku:
                self.viimeinen = self.rivit[self.seuraava - 1][0]
            return b"".join(r for _, r in self.rivit[alku:self.seuraava])

    def paikka(self, t):
        """The true track at simulated time t (degrees)."""
        j = self.jalki
        i = max(0, min(len(j) - 2, next((k for k in range(len(j)) if j[k][0] >= t), len(j) - 1) - 1))
        (t0, la0, lo0), (t1, la1, lo1) = j[i], j[i + 1]
        u = 0 if t1 == t0 else max(0.0, min(1.0, (t - t0) / (t1 - t0)))
        return la0 + u * (la1 - la0), lo0 + u * (lo1 - lo0)


def skenaario(suunta, lauseet, eksyma=0, eranto=0, siemen=1):
    return {"lahto": {"lati": 59.8333333333, "longi": 24.8333333333},
            "alkuaika": "2026-12-16T08:00:00",
            "osuudet": [{"suunta": suunta, "nopeus": 10, "kesto": 7200}],
            "kaantymisnopeus": 3, "virta": {"suunta": 0, "nopeus": 0}, "eksyma": eksyma,
            "eranto": eranto, "kohina": {"suunta": 0.2, "nopeus": 0.05}, "katkot": [],
            "lauseet": lauseet, "taajuus": 1, "siemen": siemen}


class Lahetin(threading.Thread):
    """Gives a voyage's lines to `laheta` every 20 ms while `kaynnissa`."""

    def __init__(self, purjehdus, laheta):
        super().__init__(daemon=True)
        self.p, self.laheta, self.kaynnissa = purjehdus, laheta, True

    def run(self):
        self.viimeksi = None  # when the last chunk was given
        while self.kaynnissa:
            if self.p.kulkee():
                osa = self.p.uudet()
                if osa:
                    try:
                        self.laheta(osa)
                        self.viimeksi = time.monotonic()
                    except OSError:
                        pass
            time.sleep(0.02)


# --- The accessibility bus ---------------------------------------------------------------------

try:
    poyta.nosta()

    import vayla  # noqa: E402  (the bus must be up before libatspi connects)
    from vayla import kaikki  # noqa: E402
    from gi.repository import Atspi  # noqa: E402

    class Ohjelma:
        """One copy of the program on a source, as the bus and X show it."""

        def __init__(self, nimi, lahde):
            self.nimi = nimi
            self.p = poyta.ohjelma([ohjelma, "--nmea", lahde], nimi + ".log")
            self.lahde = lahde

        def loki(self):
            with open(self.p.loki) as f:
                return f.read().strip()

        @property
        def ilmoitukset(self):
            """(time, sentence) heard on the bus from this program."""
            return [(t, s) for t, s, pid in kuulija.kuullut if pid == self.p.pid]

        def sovellus(self):
            try:
                a = vayla.sovellus(self.p)
            except Kuoli:
                raise Kuoli("%s: the program ended with %s:\n%s" % (self.nimi, self.p.returncode,
                                                                   self.loki()))
            if a is not None:
                # Every question asked of the program itself, none answered from a cache.
                a.set_cache_mask(Atspi.Cache.NONE)
            return a

        def ikkuna(self):
            return vayla.sovelluksen_ikkuna(self.sovellus())

        def aktivoi(self):
            return tyopoyta.aktivoi(self.p.pid, aika=30)

        def nappaimet(self, *nappaimet):
            self.aktivoi()
            xdotool("key", "--delay", "60", *nappaimet)

        def kirjoita(self, merkit):
            xdotool("type", "--delay", "60", merkit)

        def paneeli(self):
            ik = self.ikkuna()
            for a in (kaikki(ik) if ik else ()):
                if a.name == "Instrumentit" and a.getRoleName() != "menu item":
                    return a
            return None

        def paneelin(self, nimi):
            """What the panel's control `nimi` shows: its value, as a screen reader reads it
            (its text where it has no value)."""
            p = self.paneeli()
            for i in range(p.childCount if p else 0):
                c = p.getChildAtIndex(i)
                if c is not None and c.name == nimi:
                    return vayla.teksti(c)
            return None

        def taulukko(self):
            ik = self.ikkuna()
            for a in kaikki(ik):
                if a.getRoleName() == "table" and a.name == "Etappitaulukko":
                    return a
            return None

        def solu(self, rivi, sarake):
            t = self.taulukko()
            return None if t is None else vayla.solu(t, rivi, SARAKKEET.index(sarake))

        def kuvaa(self, nimi):
            if kuvat:
                os.makedirs(kuvat, exist_ok=True)
                poyta.kuvaa(os.path.join(kuvat, nimi + ".png"))

    SARAKKEET = ["aika", "matka", "KS", "eks.", "eranto", "sorto", "TS", "VS", "VN", "VM",
                 "Latitudi", "Longitudi", "N:o", "SPS", "MPS", "NPS"]

    ohjelmat = []

    # Announcements, as a screen reader hears them, each by the program it came from.
    kuulija = vayla.Kuulija(prosessit=True)
    kuuntele = kuulija.kuuntele

    def kuultu(o, alku, jalkeen, aika=15.0):
        """The time an announcement starting with `alku` was heard after `jalkeen`."""
        return kuulija.kuultu(alku, aika, jalkeen=jalkeen, pid=o.p.pid)

    def paikka_asteina(teksti):
        """ "N59°55,3'" → 59.9216…"""
        m = re.fullmatch(r"([NSEW])(\d+)°(\d+),(\d)'", teksti.strip())
        if not m:
            raise Kuoli("a position that does not read: %r" % teksti)
        a = int(m.group(2)) + (int(m.group(3)) + int(m.group(4)) / 10) / 60
        return -a if m.group(1) in "SW" else a

    def etappi_jaljella(o, purjehdus, rivi, kuvaus):
        """The table's row `rivi` calculated where the true track was when the last line was
        sent, within the fields' rounding: half a degree of course across the leg's distance,
        the distance's carry and the table's tenths of a minute."""
        matka = float(o.solu(rivi, "matka").replace(",", "."))
        la = paikka_asteina(o.solu(rivi, "Latitudi"))
        lo = paikka_asteina(o.solu(rivi, "Longitudi"))
        tla, tlo = purjehdus.paikka(purjehdus.viimeinen)
        ero = math.hypot((la - tla) * 60, (lo - tlo) * 60 * math.cos(math.radians(tla)))
        sallittu = 0.05 + 0.03 + matka * math.sin(math.radians(0.5)) + 0.05 + 0.08
        kerro("%s: the leg of %.1f M ends %.3f M from the true track (allowed %.3f M)"
              % (kuvaus, matka, ero, sallittu))
        tarkista(ero <= sallittu, "%s: the calculated position is %.3f M from the true track"
                 % (kuvaus, ero))
        return ero

    def lahto(o):
        """59°50,0'N 024°50,0'E typed into the departure and accepted with Enter."""
        o.nappaimet("Home")
        o.kirjoita("59")
        o.nappaimet("Tab")
        o.kirjoita("500")
        o.nappaimet("Tab", "n", "Tab")
        o.kirjoita("024")
        o.nappaimet("Tab")
        o.kirjoita("500")
        o.nappaimet("Tab", "e", "Return")

    # --- The sources ---------------------------------------------------------------------------

    # Serial: a pty pair; the program on one end, the sentences written into the other.
    A = os.path.join(poyta.tyo, "ttyA")
    B = os.path.join(poyta.tyo, "ttyB")

    def socat():
        p = poyta.kaynnista(["socat", "-d", "-d", "pty,raw,echo=0,link=" + A,
                             "pty,raw,echo=0,link=" + B])
        odota(lambda: os.path.exists(A) and os.path.exists(B), "socat's pty pair", aika=10)
        return p

    sarja_socat = socat()
    sarja_p = Purjehdus("sarja", skenaario(70, ["HDG", "VLW"], eksyma=2, eranto=8, siemen=5))

    class Sarjakirjoittaja:
        def __init__(self):
            self.fd = None

        def laheta(self, tavut):
            if self.fd is None:
                self.fd = os.open(B, os.O_WRONLY | os.O_NOCTTY)
            try:
                os.write(self.fd, tavut)
            except OSError:
                os.close(self.fd)
                self.fd = None
                raise

    sarja_k = Sarjakirjoittaja()

    # TCP: a server on loopback that can go away and come back.
    tcp_portti = vapaa_portti(socket.SOCK_STREAM)
    tcp_p = Purjehdus("tcp", skenaario(160, ["HDT", "VLW"], siemen=6))

    class Palvelin(threading.Thread):
        def __init__(self):
            super().__init__(daemon=True)
            self.lukko = threading.Lock()
            self.kuuntelija = None
            self.asiakas = None
            self.yhteydet = []  # the times clients connected
            self.kaynnissa = True
            self.kuuntele()

        def kuuntele(self):
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            s.bind(("127.0.0.1", tcp_portti))
            s.listen(4)
            s.settimeout(0.05)
            with self.lukko:
                self.kuuntelija = s

        def katkaise(self):
            """The connection closed and the server gone: tries are refused."""
            with self.lukko:
                tcp_p.seis()
                for s in (self.asiakas, self.kuuntelija):
                    if s is not None:
                        s.close()
                self.asiakas = self.kuuntelija = None

        def run(self):
            while self.kaynnissa:
                with self.lukko:
                    s = self.kuuntelija
                if s is None:
                    time.sleep(0.02)
                    continue
                try:
                    c, _ = s.accept()
                except (socket.timeout, OSError):
                    continue
                with self.lukko:
                    if self.kuuntelija is not s:
                        c.close()
                        continue
                    if self.asiakas is not None:
                        self.asiakas.close()
                    self.asiakas = c
                    self.yhteydet.append(time.monotonic())
                    tcp_p.kulje()

        def laheta(self, tavut):
            with self.lukko:
                if self.asiakas is not None:
                    self.asiakas.sendall(tavut)

    palvelin = Palvelin()
    palvelin.start()

    # UDP.
    udp_portti = vapaa_portti(socket.SOCK_DGRAM)
    udp_p = Purjehdus("udp", skenaario(250, ["HDT", "VLW"], siemen=7))
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)

    sarja = Ohjelma("sarja", "serial:%s:4800" % A)
    tcp = Ohjelma("tcp", "tcp:127.0.0.1:%d" % tcp_portti)
    verkko = Ohjelma("udp", "udp:%d" % udp_portti)
    ohjelmat.extend([sarja, tcp, verkko])
    for o in ohjelmat:
        odota(o.paneeli, "%s: the live panel on the accessibility bus" % o.nimi, aika=60)

    # --- The panel's controls as a screen reader reads them ------------------------------------

    ODOTETUT = [("Instrumenttilähde", "label"), ("Tosisuunta", "label"),
                ("Nopeus vedessä", "label"), ("Käynnissä oleva etappi", "label"),
                ("Laskettu paikka nyt", "label"), ("Instrumenttien data", "label"),
                ("Edellinen etappi instrumenteista", "label"), ("Päätä etappi", "push button")]
    p = verkko.paneeli()
    tarkista(p.getRoleName() == "panel", "the live panel is a %r" % p.getRoleName())
    lapset = [p.getChildAtIndex(i) for i in range(p.childCount)]
    nimet = [(c.name, c.getRoleName()) for c in lapset if c is not None]
    tarkista(sorted(nimet) == sorted(ODOTETUT), "the panel's controls are %r" % nimet)
    kaikki_nimet = [a.name for a in kaikki(verkko.ikkuna()) if a.name]
    for nimi, _ in ODOTETUT:
        tarkista(kaikki_nimet.count(nimi) == 1,
                 "%r names %d objects of the window" % (nimi, kaikki_nimet.count(nimi)))
    tarkista(verkko.paneelin("Instrumenttilähde") == "Lähde udp:%d: auki" % udp_portti,
             "the source reads %r" % verkko.paneelin("Instrumenttilähde"))
    for nimi, rooli in ODOTETUT:
        if rooli == "label":
            tarkista(verkko.paneelin(nimi), "a screen reader reads nothing in %r" % nimi)

    for o in ohjelmat:
        lahto(o)
        odota(lambda: o.solu(0, "Latitudi"), "%s: the departure in the table" % o.nimi, aika=20)
        tarkista(o.solu(0, "Latitudi") == "N59°50,0'" and o.solu(0, "Longitudi") == "E24°50,0'",
                 "%s: the departure reads %r %r" % (o.nimi, o.solu(0, "Latitudi"),
                                                    o.solu(0, "Longitudi")))

    # --- Everything sails at once --------------------------------------------------------------

    alku = time.monotonic()
    lahettimet = [Lahetin(sarja_p, sarja_k.laheta), Lahetin(tcp_p, palvelin.laheta),
                  Lahetin(udp_p, lambda t: udp.sendto(t, ("127.0.0.1", udp_portti)))]
    for l in lahettimet:
        l.start()
    sarja_p.kulje()

    # The flood: a million lines of garbage, as fast as loopback takes them, while the bus
    # asks the program what its panel shows.
    def roskaa(arpa):
        lajit = (
            lambda: bytes(arpa.getrandbits(8) for _ in range(arpa.randint(1, 80))).replace(b"\n", b"") + b"\n",
            lambda: b"$" + b"A" * 10000 + b"\r\n",
            lambda: b"$IIHDT,1\x0023.4,T*00\r\n",
            lambda: b"$IIHDT,123.4,T*00\r\n",
            lambda: b"$IIHDT,12x.4,T\r\n",
            lambda: b"$VWVLW,abc,N,0.00,N\r\n",
            lambda: "".join(arpa.choice("$,*.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") for _ in
                            range(arpa.randint(5, 90))).encode() + b"\r\n",
        )
        painot = (20, 1, 10, 20, 15, 10, 24)
        return arpa.choices(lajit, painot)[0]()

    tulva_rivit = 1_000_000
    tulva_valmis = threading.Event()

    def tulva():
        arpa = random.Random(2027)
        pohja = [roskaa(arpa) for _ in range(5000)]
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        lahetetty = 0
        while lahetetty < tulva_rivit:
            n = min(arpa.randint(1, 3), tulva_rivit - lahetetty)
            alku_ = arpa.randrange(len(pohja))
            data = b"".join(pohja[(alku_ + k) % len(pohja)] for k in range(n))
            try:
                s.sendto(data[:65000], ("127.0.0.1", udp_portti))
            except OSError:
                pass
            lahetetty += n
        s.close()
        tulva_valmis.set()

    tulva_alku = time.monotonic()
    threading.Thread(target=tulva, daemon=True).start()
    vastaukset = []
    while not tulva_valmis.is_set():
        t0 = time.monotonic()
        verkko.paneelin("Instrumenttien data")
        vastaukset.append(time.monotonic() - t0)
        time.sleep(0.01)
    tulva_kesto = time.monotonic() - tulva_alku
    # Once more after it, as the queue of datagrams drains.
    t0 = time.monotonic()
    verkko.paneelin("Instrumenttien data")
    vastaukset.append(time.monotonic() - t0)
    kerro("udp: %d lines of garbage sent in %.1f s; %d questions on the bus meanwhile, the "
          "slowest answered in %.3f s" % (tulva_rivit, tulva_kesto, len(vastaukset),
                                          max(vastaukset)))
    tarkista(max(vastaukset) < 10, "the program took %.1f s to answer the bus under the flood"
             % max(vastaukset))
    tarkista(verkko.p.poll() is None, "the program ended under the flood")
    # The valid sentences from now on.
    udp_p.kulje()
    verkko.kuvaa("tulvan-jalkeen")

    # --- TCP: the server goes away for four seconds --------------------------------------------

    def ennen(aika):
        while time.monotonic() < alku + aika:
            kuuntele(0.1)

    ennen(30)
    odota(lambda: tcp.paneelin("Instrumenttilähde") == "Lähde tcp:127.0.0.1:%d: auki" % tcp_portti,
          "tcp: the source open", aika=5)
    katkaistu = time.monotonic()
    palvelin.katkaise()
    # The pauses, as the panel's reason tells them.
    tauot = []

    def lue_tauot():
        lahde = [a for a in kaikki(tcp.paneeli()) if a.name == "Instrumenttilähde"]
        if lahde:
            m = re.search(r"uusi yritys (\d+(?:,\d+)?) s kuluttua", lahde[0].description)
            if m and (not tauot or tauot[-1] != m.group(1)):
                tauot.append(m.group(1))

    while time.monotonic() < katkaistu + 4:
        lue_tauot()
        time.sleep(0.05)
    tarkista(tcp.paneelin("Instrumenttilähde").endswith(": yhteys katki"),
             "tcp: the panel says %r with the server away" % tcp.paneelin("Instrumenttilähde"))
    tarkista(tcp.paneelin("Instrumenttien data").startswith("VANHA: "),
             "tcp: the data reads %r with the server away" % tcp.paneelin("Instrumenttien data"))
    palvelin.kuuntele()
    while len(palvelin.yhteydet) < 2 and time.monotonic() < katkaistu + 40:
        lue_tauot()
        time.sleep(0.1)
    tarkista(len(palvelin.yhteydet) >= 2, "tcp: the program did not connect again")
    if len(palvelin.yhteydet) >= 2:
        uudelleen = palvelin.yhteydet[1] - katkaistu
        kerro("tcp: the pauses read in the panel %s s; connected again %.1f s after the drop "
              "(the server back after 4 s)" % (", ".join(tauot), uudelleen))
        tarkista(tauot[:3] == ["1", "2", "4"], "tcp: the pauses were %r" % tauot)
        # Tries after 1, 1+2 and 1+2+4 s: the one after 7 s finds the server.
        tarkista(uudelleen >= 6.9, "tcp: connected again after %.1f s, sooner than the pauses"
                 % uudelleen)
    odota(lambda: tcp.paneelin("Instrumenttilähde").endswith(": auki"), "tcp: open again", aika=5)
    odota(lambda: tcp.paneelin("Instrumenttien data") == "Data ajan tasalla",
          "tcp: the data fresh again", aika=5)

    # --- Serial: F8 after a minute, then the device unplugged and back -------------------------

    def paata(o, purjehdus, kuvaus):
        purjehdus.seis()
        kuuntele(0.5)
        painettu = time.monotonic()
        o.nappaimet("F8")
        odota(lambda: o.solu(1, "Latitudi"), "%s: the leg in the table" % kuvaus, aika=10)
        # Heard as it comes, with the position the table shows.
        odotettu = "Etappi instrumenteista. Laskettu: etapin 1 loppupaikka "
        tarkista(kuultu(o, odotettu, painettu, aika=5) is not None,
                 "%s: the leg was not announced (heard %r)" % (kuvaus, o.ilmoitukset[-3:]))
        tarkista(any(t == odotettu + o.solu(1, "Latitudi") + " " + o.solu(1, "Longitudi")
                     for _, t in o.ilmoitukset),
                 "%s: the leg announced as %r, the table %r %r" % (
                     kuvaus, o.ilmoitukset[-1:], o.solu(1, "Latitudi"), o.solu(1, "Longitudi")))
        o.kuvaa(kuvaus + "-etappi")
        return etappi_jaljella(o, purjehdus, 1, kuvaus)

    ennen(ETAPIN_AIKA)
    paata(sarja, sarja_p, "serial")
    tarkista(sarja.solu(1, "eks.") == "2" and sarja.solu(1, "eranto") == "8",
             "serial: the leg's deviation and variation read %r %r"
             % (sarja.solu(1, "eks."), sarja.solu(1, "eranto")))
    sarja_p.kulje()
    kuuntele(2)
    sarja_p.seis()
    irti = time.monotonic()
    sarja_socat.send_signal(signal.SIGTERM)
    sarja_socat.wait(5)
    odota(lambda: sarja.paneelin("Instrumenttilähde").endswith(": yhteys katki"),
          "serial: the panel saying the device is gone", aika=5)
    odota(lambda: sarja.paneelin("Instrumenttien data").startswith("VANHA: "),
          "serial: the data stale", aika=5)
    nakyi = time.monotonic() - irti
    kerro("serial: the device gone and the data stale shown %.2f s after socat ended" % nakyi)
    # Sooner than the 5 s after which data that stops coming is stale anyway.
    tarkista(nakyi < 4, "serial: the stale data shown only %.1f s after the device went" % nakyi)
    tarkista(kuultu(sarja, "Instrumenttien data vanhentunut", irti, aika=5) is not None,
             "serial: the stale data was not announced (heard %r)" % sarja.ilmoitukset[-3:])
    sarja.kuvaa("sarja-irti")
    kuuntele(2)
    sarja_socat = socat()
    takaisin = time.monotonic()
    sarja_p.kulje()
    odota(lambda: sarja.paneelin("Instrumenttilähde").endswith(": auki"),
          "serial: the device opened again", aika=20)
    auki = time.monotonic() - takaisin
    odota(lambda: sarja.paneelin("Instrumenttien data") == "Data ajan tasalla",
          "serial: the data flowing again", aika=10)
    tarkista(kuultu(sarja, "Instrumenttien data ajan tasalla", takaisin, aika=5) is not None,
             "serial: the data fresh again was not announced (heard %r)" % sarja.ilmoitukset[-3:])
    ennen_suunta = sarja.paneelin("Käynnissä oleva etappi")
    odota(lambda: sarja.paneelin("Käynnissä oleva etappi") != ennen_suunta,
          "serial: the running leg growing again", aika=10)
    kerro("serial: opened again %.1f s after socat was back" % auki)

    # --- TCP and UDP: F8 -----------------------------------------------------------------------

    ennen(ETAPIN_AIKA + 6)
    paata(tcp, tcp_p, "tcp")
    paata(verkko, udp_p, "udp")
    tarkista(verkko.p.poll() is None, "the program on UDP ended")

    # The sender stops: the stale data announced on the bus.
    for l in lahettimet:
        l.kaynnissa = False
    seis = lahettimet[2].viimeksi
    kuultu_ = kuultu(verkko, "Instrumenttien data vanhentunut", seis, aika=20)
    tarkista(kuultu_ is not None, "udp: the stale data was not announced (heard %r)"
             % verkko.ilmoitukset[-3:])
    if kuultu_ is not None:
        kerro("udp: the stale data announced %.1f s after the sender stopped" % (kuultu_ - seis))
        tarkista(kuultu_ - seis >= 4.5, "udp: stale announced after %.1f s, before the data was "
                 "5 s old" % (kuultu_ - seis))
    verkko.kuvaa("udp-vanha")
    kerro("all cases in %.0f s" % (time.monotonic() - alku))
except Kuoli as e:
    virheet.append(str(e))
    try:
        for o in ohjelmat:
            a = o.sovellus()
            ikkunat = [(c.getRoleName(), c.name) for c in kaikki(a, 10) if c.getRoleName() in
                       ("frame", "dialog", "alert", "label")] if a else []
            paneeli = [(n, o.paneelin(n)) for n, _ in ODOTETUT[:6]] if o.paneeli() else None
            virheet.append("%s shows %r, its panel %r; its output:\n%s" % (
                o.nimi, ikkunat[:20], paneeli, o.loki()))
        if kuvat:
            poyta.kuvaa(os.path.join(kuvat, "virhe.png"))
    except Exception as e2:
        virheet.append("(no more could be told: %s)" % e2)
finally:
    for o in globals().get("ohjelmat", []):
        if o.p.poll() is not None:
            virheet.append("%s: the program ended with %s:\n%s" % (o.nimi, o.p.returncode, o.loki()))
    poyta.siivoa()

if virheet:
    print("instrumentit_vaylalla: %d checks failed:\n  %s" % (len(virheet), "\n  ".join(virheet)),
          file=sys.stderr)
    sys.exit(1)
print("instrumentit_vaylalla: every check holds")
