#!/usr/bin/python3
# The satellite watch where the navigator meets it, at the real program: `ruvelo --nmea
# udp:PORT` on a private X server (Xvfb) with a window manager (openbox), a private session
# bus and the AT-SPI registry, fed on 127.0.0.1 with the scenario simulator's sentences at
# the pace they were sailed, the satellite position jumping 0,5 M part way (the simulator's
# own event). Read back
# through the accessibility bus as a screen reader reads it: the departure typed and
# accepted by keyboard, the alarm's text in the watch's strip, its announcement heard, the
# alarm listed; "Ota satelliittipaikka havainnoksi" asks first while the alarm is on, and
# Escape (No) keeps no fix (the journal gets none); "Kuittaa" by its key (F9) acknowledges
# the alarm, which is announced and listed. At the same time a second and a third copy of
# the program on the same desktop, each fed on a port of its own by the simulator as a real
# receiver: the position dragged at 3 kn from 20 s, and marked invalid (RMC V, GGA quality
# 0) from 20 s for 8 s; neither strip shows an alarm before its event, and after it the
# strip reads "HÄLYTYS: " with the alarm's text and the list has it "päällä" (the drag
# within 90 s, the invalid position within 25 s; the delays are printed). With
# RUVELO_KUVAKAAPPAUS=FILE.png set, the screen with the alarm is saved there (taken with
# xwd, written as PNG here).
#
# Usage: vahti_vaylalla.py <ruvelo program> <scenario simulator>
# Exits with 0 when every check holds, 1 with the failed checks listed.
import json
import os
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tyopoyta  # noqa: E402
from tyopoyta import Kuoli, xdotool  # noqa: E402

SISALLA = "RUVELO_VAHTI_SISALLA"
HYPPY = 40       # s: from here on the satellite's position is 0,5 M farther east
KESTO = 70       # s sailed and sent
# The second and third program, at the same time on the same desktop, each on a port of its
# own: the position dragged at the simulator's 3 kn from RAAHAUS on, and marked invalid from
# VIRHEELLINEN for VIRHEKESTO s (shorter than the 10 s that would make it "no position").
RAAHAUS, RAAHAUSKESTO, RAAHAUSAIKA = 20, 100, 60 + 30        # s: event, sent, goal + margin
VIRHEELLINEN, VIRHEKESTO, VIRHEAIKA = 20, 8, 10 + 15        # s: event, its length, goal + margin
RAAHAUSTEKSTI = "Satelliittipaikan mukaan virta on suurinta sallittua voimakkaampi"
VIRHETEKSTI = "Satelliittipaikka ei kelpaa"
koe = tyopoyta.Koe("vahti_vaylalla")
kuole, odota, tarkista, virheet = koe.kuole, koe.odota, koe.tarkista, koe.virheet

koe.ulkona(SISALLA, __file__, "<ruvelo program> <scenario simulator>", (2,), 240)

ohjelma = os.path.abspath(sys.argv[1])
simulaattori = os.path.abspath(sys.argv[2])
poyta = tyopoyta.Tyopoyta("ruvelo-vahti-")
tyo = poyta.tyo


try:
    # The sentences, by the second they are sent at.
    skenaario = os.path.join(tyo, "vahti.json")
    with open(skenaario, "w") as f:
        json.dump({"lahto": {"lati": 59.8333333333, "longi": 24.8333333333},
                   "alkuaika": "2026-12-16T08:00:00",
                   "osuudet": [{"suunta": 70, "nopeus": 8, "kesto": KESTO}],
                   "kaantymisnopeus": 3, "virta": {"suunta": 135, "nopeus": 0.5},
                   "eksyma": 0, "eranto": 0, "kohina": {"suunta": 0.2, "nopeus": 0.05},
                   "katkot": [], "lauseet": ["HDT", "VHW", "RMC", "GGA"], "taajuus": 1,
                   "siemen": 5}, f)
    def lauseet(nimi, *valinnat):
        """The simulator's sentences, by the second they are sent at."""
        tallenne = os.path.join(tyo, nimi + ".txt")
        subprocess.run([sys.executable, simulaattori, "--skenaario", skenaario, "--tallenne",
                        tallenne, *valinnat], check=True, timeout=60)
        sekunnit = {}
        with open(tallenne) as f:
            for rivi in f:
                if rivi.startswith("#"):
                    continue
                aika, lause = rivi.rstrip("\n").split(" ", 1)
                sekunnit.setdefault(float(aika), []).append(lause)
        return sekunnit

    sekunnit = lauseet("vahti", "--tapahtuma", "hyppy@%d" % HYPPY)
    raahaussekunnit = lauseet("raahaus", "--satelliitti", "--kesto", str(RAAHAUSKESTO),
                              "--tapahtuma", "raahaus@%d" % RAAHAUS)
    virhesekunnit = lauseet("virheellinen", "--satelliitti", "--tapahtuma",
                            "virheellinen@%d:%d" % (VIRHEELLINEN, VIRHEKESTO))

    def vapaa_portti():
        """A free port of loopback."""
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.bind(("127.0.0.1", 0))
            return s.getsockname()[1]

    portti = vapaa_portti()

    poyta.nosta()
    ruvelo = poyta.ohjelma([ohjelma, "--nmea", "udp:%d" % portti], "ruvelo.log")
    lokipolku = ruvelo.loki

    class Toinen:
        """Another copy of the program, fed with another event, watched meanwhile."""

        def __init__(self, nimi, sekunnit, alku, teksti, raja):
            self.nimi, self.sekunnit, self.alku, self.teksti, self.raja = (
                nimi, sekunnit, alku, teksti, raja)
            self.portti = vapaa_portti()
            self.p = poyta.ohjelma([ohjelma, "--nmea", "udp:%d" % self.portti], nimi + ".log")
            self.kaista = self.lista = None
            self.ennen = []       # alarms in the strip before the event
            self.muut = []        # other alarms in the strip after it
            self.nahty = None     # s from the first data to the alarm seen in the strip
            self.rivit = None     # the list's cells once it has the alarm on

    toiset = [Toinen("raahaus", raahaussekunnit, RAAHAUS, RAAHAUSTEKSTI, RAAHAUSAIKA),
              Toinen("virheellinen", virhesekunnit, VIRHEELLINEN, VIRHETEKSTI, VIRHEAIKA)]

    def kerro_tilanne():
        print("the program %s" % ("runs" if ruvelo.poll() is None
                                  else "ended with %s" % ruvelo.returncode), file=sys.stderr)
        for polku in [lokipolku] + [o.p.loki for o in toiset]:
            with open(polku) as f:
                sisalto = f.read().strip()
            if sisalto:
                print("the output in %s:\n%s" % (os.path.basename(polku), sisalto),
                      file=sys.stderr)

    koe.selvitys = kerro_tilanne

    import vayla  # noqa: E402  (the bus must be up before libatspi connects)
    from vayla import lapset, napsauta, solut, teksti  # noqa: E402
    from vayla import pyatspi  # noqa: E402

    def sovellus(p=None):
        return vayla.sovellus(ruvelo if p is None else p)

    # The lists of the watch are not entered: their cells are read through `solut`.
    LEHDET = ("table", "tree table", "tree")

    def kaikki(a):
        return vayla.kaikki(a, lehdet=LEHDET)

    def ikkuna(p=None):
        return vayla.ikkuna(ruvelo if p is None else p)

    paa = odota(ikkuna, "the main window on the accessibility bus")

    def nimella(nimi, juuri=None):
        return vayla.nimella(paa if juuri is None else juuri, nimi, lehdet=LEHDET)

    vahti = odota(lambda: nimella("Satelliittivahti"), "the satellite watch's panel on the bus")
    KAISTA, KUITTAA, OTA, LISTA = ("Satelliittivahdin hälytys", "Kuittaa",
                                   "Ota satelliittipaikka havainnoksi",
                                   "Satelliittivahdin hälytykset")
    # Every focusable control of the panel has a name of its own.
    for a in kaikki(vahti):
        s = a.getState()
        if s.contains(pyatspi.STATE_FOCUSABLE) and s.contains(pyatspi.STATE_SHOWING) and \
                a.getRoleName() not in ("table cell", "list item", "table column header"):
            tarkista(a.name.strip() != "", "a focusable %s of the watch without a name"
                     % a.getRoleName())
    for nimi, rooli in ((KAISTA, "label"), (KUITTAA, "push button"), (OTA, "push button")):
        a = nimella(nimi, vahti)
        tarkista(a is not None and a.getRoleName() == rooli,
                 "%r is not a %s on the bus (%r)" % (nimi, rooli, a and a.getRoleName()))
    tarkista(nimella(LISTA, vahti) is not None, "the list %r is not on the bus" % LISTA)
    tarkista(teksti(nimella(KAISTA, vahti)) == "Satelliittivahti: ei hälytyksiä",
             "before any data the strip reads %r" % teksti(nimella(KAISTA, vahti)))

    # The other two programs' strips and lists, found before their data comes.
    for o in toiset:
        ik = odota(lambda: ikkuna(o.p), "%s: the main window on the accessibility bus" % o.nimi)
        paneeli = odota(lambda: nimella("Satelliittivahti", ik),
                        "%s: the satellite watch's panel on the bus" % o.nimi)
        o.kaista = odota(lambda: nimella(KAISTA, paneeli), "%s: the strip" % o.nimi)
        o.lista = odota(lambda: nimella(LISTA, paneeli), "%s: the list" % o.nimi)

    def seuraa():
        """What the other programs' strips read now, by the time since the first data."""
        for o in toiset:
            if o.nahty is not None:
                if o.rivit is None and time.monotonic() - alku < o.nahty + 5:
                    rivit = solut(o.lista)
                    if any((s or "").startswith(o.teksti) for s in rivit) and "päällä" in rivit:
                        o.rivit = rivit
                continue
            luettu = teksti(o.kaista) or ""
            t = time.monotonic() - alku
            if not luettu.startswith("HÄLYTYS"):
                continue
            if t < o.alku:
                o.ennen.append("%.1f s: %s" % (t, luettu))
            elif luettu.startswith("HÄLYTYS: " + o.teksti):
                o.nahty = t
            elif len(o.muut) < 5:
                o.muut.append("%.1f s: %s" % (t, luettu))

    def aktivoi():
        tyopoyta.aktivoi(ruvelo.pid, aika=60)

    kuulija = vayla.Kuulija()
    ilmoitukset = kuulija.lauseet

    def kuultu(alku, aika=10.0):
        return kuulija.kuultu(alku, aika, samalla=seuraa)

    # The sentences to 127.0.0.1 at the pace they were sailed, from a thread of their own.
    alku = time.monotonic()

    def laheta(sekunnit, portti):
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as lahetin:
            for t in sorted(sekunnit):
                time.sleep(max(0.0, alku + t - time.monotonic()))
                lahetin.sendto("".join(l + "\r\n" for l in sekunnit[t]).encode(),
                               ("127.0.0.1", portti))

    for lahde in [(sekunnit, portti)] + [(o.sekunnit, o.portti) for o in toiset]:
        threading.Thread(target=laheta, args=lahde, daemon=True).start()

    def lahettaen(ehto, kuvaus, aika):
        """Waits for `ehto`, hearing the announcements meanwhile."""
        loppu = time.monotonic() + aika
        while time.monotonic() < loppu:
            kuulija.kierra()
            try:
                if ehto():
                    return True
            except Kuoli:
                raise
            except Exception:
                pass
            seuraa()
            time.sleep(0.05)
        kuole("timed out waiting for %s (heard %r)" % (kuvaus, ilmoitukset()))

    # The departure by keyboard while the data comes: the watch's reference.
    aktivoi()
    odota(lambda: nimella("Lähtöpaikan latitudi, asteet").getState().contains(
        pyatspi.STATE_FOCUSED), "the focus on the first field", aika=10)
    tarkista(kuultu("Instrumenttien data ajan tasalla.", 15),
             "the data coming was not announced (heard %r)" % ilmoitukset())
    for merkit in ("59", "500", "N", "024", "500", "E"):
        xdotool("type", "--delay", "50", merkit)
        xdotool("key", "Tab")
    xdotool("key", "Return")
    tarkista(kuultu("Lähtöpaikka hyväksytty: "),
             "accepting the departure announced nothing (heard %r)" % ilmoitukset())

    lahettaen(lambda: (teksti(nimella(KAISTA, vahti)) or "").startswith("HÄLYTYS: "),
              "the alarm in the strip", HYPPY + 20)
    nahty = time.monotonic() - alku
    kaista = teksti(nimella(KAISTA, vahti))
    tarkista("Satelliittipaikka hyppäsi" in kaista, "the strip reads %r" % kaista)
    tarkista(nahty >= HYPPY, "the alarm came at %.1f s, before the jump" % nahty)
    tarkista(kuultu("Hälytys: Satelliittipaikka hyppäsi"),
             "the alarm was not announced (heard %r)" % ilmoitukset())
    # The departure, accepted while the data came, is what the satellite is compared with.
    arvio = teksti(nimella("Virta ja ero merkinnästä", vahti)) or ""
    tarkista(" M merkinnästä (epävarmuus " in arvio, "the comparison with the DR reads %r" % arvio)
    rivit = solut(nimella(LISTA, vahti))
    tarkista(any("Satelliittipaikka hyppäsi" in (s or "") for s in rivit) and "päällä" in rivit,
             "the list reads %r" % rivit)

    kuvaksi = os.environ.get("RUVELO_KUVAKAAPPAUS")
    if kuvaksi:
        poyta.kuvaa(kuvaksi)

    # The satellite position as a fix while the alarm is on: asked first; Escape is No.
    ota = nimella(OTA, vahti)
    lahettaen(lambda: ota.getState().contains(pyatspi.STATE_ENABLED),
              "%r enabled once the running leg can be entered" % OTA, KESTO - nahty)
    napsauta(ota)

    def kysymys():
        for c in lapset(sovellus()):
            if c.getRoleName() in ("alert", "dialog") and c.name == "Satelliittipaikka havainnoksi":
                return c
        return None

    lahettaen(kysymys, "the question before the fix", 10)
    kysyva = kysymys()
    tekstit = [(a.name or "") + " " + (teksti(a) or "") for a in kaikki(kysyva)
               if a.getRoleName() == "label"]
    tarkista(any("Satelliittipaikka hyppäsi" in t for t in tekstit),
             "the question does not name the alarm: %r" % tekstit)
    xdotool("key", "Escape")
    lahettaen(lambda: kysymys() is None, "the question closed", 10)
    time.sleep(0.5)
    paivakirjat = os.path.join(tyo, ".local", "state", "ruvelo")
    kirjattu = False
    for nimi in (os.listdir(paivakirjat) if os.path.isdir(paivakirjat) else ()):
        with open(os.path.join(paivakirjat, nimi), encoding="utf-8", errors="replace") as f:
            kirjattu = kirjattu or "HavaittuPaikka" in f.read()
    tarkista(not kirjattu, "answered No, a fix was kept anyway")

    # "Kuittaa" by its key.
    aktivoi()
    xdotool("key", "F9")
    lahettaen(lambda: (teksti(nimella(KAISTA, vahti)) or "").startswith("HÄLYTYS (kuitattu): "),
              "the strip acknowledged after F9", 10)
    tarkista(kuultu("Hälytykset kuitattu."), "F9 was not announced (heard %r)" % ilmoitukset())
    rivit = solut(nimella(LISTA, vahti))
    tarkista("kuitattu" in rivit, "after F9 the list reads %r" % rivit)
    tarkista(not nimella(KUITTAA, vahti).getState().contains(pyatspi.STATE_ENABLED),
             "Kuittaa is still on after the acknowledgement")

    # The drag and the invalid position, at the other two programs meanwhile.
    for o in toiset:
        lahettaen(lambda: o.rivit is not None or time.monotonic() - alku > max(
                  o.alku + o.raja, (o.nahty or 0) + 5), "%s: the alarm listed" % o.nimi,
                  o.alku + o.raja + 10)
        tarkista(not o.ennen, "%s: an alarm before the event: %r" % (o.nimi, o.ennen))
        if o.nahty is None:
            tarkista(False, "%s: no %r in the strip %d s after the event (it read %r; %r)"
                     % (o.nimi, o.teksti, o.raja, teksti(o.kaista), o.muut))
            continue
        tarkista(not o.muut, "%s: other alarms after the event: %r" % (o.nimi, o.muut))
        tarkista(o.rivit is not None, "%s: the alarm not listed \"päällä\" within 5 s of the "
                 "strip; the list reads %r" % (o.nimi, solut(o.lista)))
        print("vahti_vaylalla: the %s alarm in the strip %.1f s after the event"
              % (o.nimi, o.nahty - o.alku))

    koe.valmis(kerro_tilanne, " (the alarm came %.1f s after the first data)" % nahty)
except Kuoli as e:
    kuole(str(e))
finally:
    poyta.siivoa()
