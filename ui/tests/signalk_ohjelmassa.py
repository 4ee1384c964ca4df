#!/usr/bin/python3
# The real program reading the ship's instruments from the real Signal K server, as the
# navigator meets it: in a network namespace of the test's own (`unshare -n`, loopback only;
# the server listens on every interface), a private X server (Xvfb) with a window manager,
# a private session bus and the AT-SPI bus; the server (signalk-server from npm, pinned in
# scripts/signalk-palvelin) reads the simulator's sentences through its file-stream provider
# from a named pipe this script writes at the sailing's own pace, and the program is started
# as `ruvelo --signalk ws://127.0.0.1:3000`. Read back through the accessibility bus as a
# screen reader does: the live panel's source says it is connected to the server; once the
# heading, the speed through the water and the data all come through the server, the
# screen reader is told the data is up to date; when the sentences stop, that it is stale;
# when the server goes, the source says the connection is down and is tried again. The
# satellite watch through the server, at the window: while the receiver is clean no alarm
# is raised (the strip reads "Satelliittivahti: ei hälytyksiä", the list is empty); the
# position jumping 0,5 M raises "Satelliittipaikka hyppäsi" in the strip and the list within
# 10 s of the jump being fed; the receiver falling silent raises "Satelliittipaikkaa ei
# tule" within 10 s of its bound (10 s). (A position its receiver marks invalid cannot be
# told through the server: it passes an RMC's position whatever its status.)
#
# Usage: signalk_ohjelmassa.py <ruvelo program> <scenario simulator> <server folder>
# RUVELO_KUVA=FILE.png keeps a picture of the screen while the data flows.
# Exits with 0 when every check holds, 1 with the failed check (a missing tool is a
# failure too).
import json
import os
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tyopoyta  # noqa: E402
from tyopoyta import Kuoli  # noqa: E402

VAIHE = "RUVELO_SIGNALK_VAIHE"
HYPPY = 25           # s: the satellite position 0,5 M farther east from here on
VAITI = (40, 20)     # s: the receiver silent from here for so long
koe = tyopoyta.Koe("signalk_ohjelmassa")
kuole, odota = koe.kuole, koe.odota
KAYTTO = "<ruvelo program> <scenario simulator> <server folder>"

if len(sys.argv) != 4:
    kuole("usage: signalk_ohjelmassa.py " + KAYTTO)
ohjelma, simulaattori, palvelinkansio = (os.path.abspath(a) for a in sys.argv[1:])
palvelin_ohjelma = os.path.join(palvelinkansio, "node_modules", ".bin", "signalk-server")

# --- Outside: a network namespace of its own, then a private session bus -----------------------
if os.environ.get(VAIHE) != "1" and not os.path.exists(palvelin_ohjelma):
    kuole("the Signal K server is not installed (scripts/deps installs it)")
koe.ulkona(VAIHE, __file__, KAYTTO, (3,), 230, lisaa=("unshare", "ip", "node"), oma_verkko=True)

# --- Inside: only loopback is up here --------------------------------------------------------
poyta = tyopoyta.Tyopoyta("ruvelo-signalk-")
tyo = poyta.tyo
os.environ["XDG_CONFIG_HOME"] = os.path.join(tyo, "asetukset")
kaynnista = poyta.kaynnista

try:
    ulos = subprocess.run(["ip", "-o", "link", "show", "up"], capture_output=True, text=True).stdout
    if any(": lo:" not in r for r in ulos.splitlines()):
        kuole("an interface other than loopback is up in the namespace: " + ulos)

    # The sailing: 70° at 6.5 kn, the instruments' heading, speed, log and a real-like
    # satellite receiver (its noise), its position jumping, then the receiver silent.
    skenaario = os.path.join(tyo, "skenaario.json")
    with open(skenaario, "w") as f:
        json.dump({"lahto": {"lati": 59.8333333333, "longi": 24.8333333333},
                   "alkuaika": "2026-12-16T08:00:00",
                   "osuudet": [{"suunta": 70, "nopeus": 6.5, "kesto": 600}],
                   "kaantymisnopeus": 3, "virta": {"suunta": 0, "nopeus": 0}, "eksyma": 0,
                   "eranto": 0, "kohina": {"suunta": 0, "nopeus": 0}, "katkot": [],
                   "lauseet": ["HDT", "VHW", "VLW", "RMC", "GGA", "ZDA"], "taajuus": 1, "siemen": 1}, f)
    tallenne = os.path.join(tyo, "simulaattori.txt")
    subprocess.run(["/usr/bin/python3", simulaattori, "--skenaario", skenaario, "--tallenne",
                    tallenne, "--satelliitti", "--tapahtuma", "hyppy@%d" % HYPPY,
                    "--tapahtuma", "vaiti@%d:%d" % VAITI], check=True, timeout=60)
    sekunnit = {}  # the sentences of each second of the sailing
    with open(tallenne) as f:
        for rivi in f:
            if rivi.startswith("#"):
                continue
            aika, lause = rivi.rstrip("\n").split(" ", 1)
            sekunnit.setdefault(int(float(aika)), []).append(lause)

    # The server, its provider reading a named pipe.
    putki = os.path.join(tyo, "nmea.fifo")
    os.mkfifo(putki, 0o600)
    asetukset = os.path.join(tyo, "palvelin")
    os.makedirs(asetukset)
    with open(os.path.join(asetukset, "settings.json"), "w") as f:
        json.dump({"mdns": False, "interfaces": {}, "pipedProviders": [
            {"id": "laiva", "enabled": True, "pipeElements": [
                {"type": "providers/simple", "options": {
                    "logging": False, "type": "FileStream", "subOptions": {
                        "dataType": "NMEA0183", "filename": putki, "keepRunning": False,
                        "throttleRate": 100000}}}]}]}, f)
    palvelinloki = open(os.path.join(tyo, "palvelin.log"), "w")
    palvelin = kaynnista([palvelin_ohjelma, "-c", asetukset], stdout=palvelinloki,
                         stderr=subprocess.STDOUT, env=dict(os.environ, PORT="3000"))

    def kuuntelee():
        with socket.create_connection(("127.0.0.1", 3000), timeout=1):
            return True

    odota(kuuntelee, "the Signal K server", aika=60)

    # The desktop.
    poyta.nosta()
    ruvelo = poyta.ohjelma([ohjelma, "--signalk", "ws://127.0.0.1:3000"], "ruvelo.log")

    def kerro():
        for nimi in ("ruvelo.log", "palvelin.log"):
            with open(os.path.join(tyo, nimi)) as f:
                print("%s:\n%s" % (nimi, f.read()[-3000:]), file=sys.stderr)

    koe.selvitys = kerro

    import vayla  # noqa: E402  (the bus must be up before libatspi connects)
    from vayla import kaikki, solut, teksti  # noqa: E402

    def etsi(rooli, nimi=None):
        for a in kaikki(vayla.sovellus(ruvelo)):
            if a.getRoleName() == rooli and (nimi is None or a.name == nimi):
                return a
        return None

    lahde = odota(lambda: etsi("label", "Instrumenttilähde"), "the live panel on the accessibility bus")

    def selitys(odotettu, aika=30):
        """The source label's description (its tool tip: the state's reason) starts so."""
        return odota(lambda: lahde.description.startswith(odotettu), 'the source to say "%s" (it says "%s")'
                     % (odotettu, lahde.description), aika=aika)

    # Announcements, as screen readers hear them.
    kuulija = vayla.Kuulija()

    def ilmoitus(odotettu, aika=30):
        """A notification heard since the last one looked for starts so."""
        if kuulija.kuultu(odotettu, aika) is None:
            kuole('timed out waiting for the notification "%s" (heard %r)'
                  % (odotettu, kuulija.lauseet()))
        kuulija.tyhjenna()

    selitys("Yhdistetty Signal K -palvelimeen 127.0.0.1:3000")

    # The sentences at the sailing's pace until told to stop.
    seis = threading.Event()
    kirjoitettu = {}  # the second of the sailing: when its sentences were written

    def kirjoita():
        with open(putki, "w") as p:
            alku = time.monotonic()
            for s in sorted(sekunnit):
                time.sleep(max(0.0, alku + s - time.monotonic()))
                if seis.is_set():
                    return
                p.write("".join(l + "\r\n" for l in sekunnit[s]))
                p.flush()
                kirjoitettu[s] = time.monotonic()

    kirjoittaja = threading.Thread(target=kirjoita, daemon=True)
    kirjoittaja.start()
    # Heading, speed through the water and data all fresh: said once they all are.
    ilmoitus("Instrumenttien data ajan tasalla.")
    if os.environ.get("RUVELO_KUVA"):
        time.sleep(3)
        poyta.kuvaa(os.environ["RUVELO_KUVA"])

    # The satellite watch at the window: the strip and the list of its alarms.
    KAISTA, LISTA = "Satelliittivahdin hälytys", "Satelliittivahdin hälytykset"

    kaista = odota(lambda: etsi("label", KAISTA), "the watch's strip on the bus")
    lista = odota(lambda: next((a for a in kaikki(vayla.sovellus(ruvelo)) if a.name == LISTA), None),
                  "the watch's list on the bus")

    def kaistalla():
        return teksti(kaista)

    # Clean until the jump: never an alarm, the list empty.
    while HYPPY not in kirjoitettu:
        if not kirjoittaja.is_alive():
            kuole("the sentences stopped before the jump")
        rivit, nyt = solut(lista), kaistalla()
        if HYPPY in kirjoitettu:
            break  # the jump is on its way: what was read may have come after it
        if nyt != "Satelliittivahti: ei hälytyksiä" or any(c.strip() for c in rivit):
            kuole("an alarm before the jump, at %d s of the sailing: %r (the list %r)"
                  % (max(kirjoitettu, default=0), nyt, rivit))
        time.sleep(0.2)

    def halytys(alku, hetki, mika, raja):
        odota(lambda: kaistalla().startswith("HÄLYTYS: ") and alku in kaistalla(),
              'the strip to raise "%s" (it reads %r)' % (alku, kaistalla()), aika=25, vali=0.1)
        viive = time.monotonic() - hetki
        rivit = solut(lista)
        if not any(alku in c for c in rivit) or "päällä" not in rivit:
            kuole("the list does not show %r on: %r" % (alku, rivit))
        if viive > raja:
            kuole("%s: the alarm came %.1f s %s, past %d s" % (alku, viive, mika, raja))
        print("signalk_ohjelmassa: %s raised %.1f s %s" % (alku, viive, mika))
        return viive

    halytys("Satelliittipaikka hyppäsi", kirjoitettu[HYPPY], "after the jump was fed", 10)
    # Silent: no position for 10 s is the alarm's own condition, then 10 s to tell it.
    odota(lambda: VAITI[0] in kirjoitettu, "the receiver to fall silent", aika=30)
    halytys("Satelliittipaikkaa ei tule", kirjoitettu[VAITI[0]], "after the receiver fell silent",
            20)

    # The sentences stop: the data is stale, said at once.
    seis.set()
    kirjoittaja.join(5)
    ilmoitus("Instrumenttien data vanhentunut: ei dataa")

    # The server goes: the connection is down and tried again.
    palvelin.terminate()
    palvelin.wait(10)
    odota(lambda: lahde.description.startswith("Signal K -palvel") and "127.0.0.1:3000" in lahde.description
          and "; uusi yritys " in lahde.description,
          "the source to say the server went and is tried again (it says %s)" % lahde.description)
    print("signalk_ohjelmassa: every check holds")
except Kuoli as e:
    kuole(str(e))
finally:
    poyta.siivoa()
