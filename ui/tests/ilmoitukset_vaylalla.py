#!/usr/bin/python3
# Two announcements of the same moment, heard where a screen reader hears them: the real
# program (`ruvelo --nmea udp:PORT`) on a private X server with openbox, a private session
# bus and the AT-SPI registry, fed on 127.0.0.1 by hand-made sentences at one a second. A
# ship lying still: the heading (HDT), the speed through the water (VHW) and the satellite
# position (RMC) for a few seconds, then the position alone until the data is announced
# stale, then in one datagram the heading, the speed and a position 0,5 M north: the data
# is fresh again and the satellite watch raises its jump alarm at the same moment. Both
# "Instrumenttien data ajan tasalla." and the alarm ("Hälytys: Satelliittipaikka
# hyppäsi …") must be heard on the bus after that datagram (the announcer tells them as one
# notification, in their order).
#
# Usage: ilmoitukset_vaylalla.py <ruvelo program>
# Exits with 0 when every check holds, 1 with the failed check told.
import os
import signal
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tyopoyta  # noqa: E402
from tyopoyta import Kuoli  # noqa: E402

SISALLA = "RUVELO_ILMOITUKSET_SISALLA"
ALKU = 5        # s of heading, speed and position
HILJAA = 14     # s of the position alone after them (the data stale after 10 s)
LOPPU = 8       # s of everything again after the jump
TUORE = "Instrumenttien data ajan tasalla."
HALYTYS = "Hälytys: Satelliittipaikka hyppäsi"


def kuole(viesti):
    print("ilmoitukset_vaylalla: " + viesti, file=sys.stderr)
    sys.exit(1)


if os.environ.get(SISALLA) != "1":
    if len(sys.argv) != 2:
        kuole("usage: ilmoitukset_vaylalla.py <ruvelo program>")
    for puuttuva in tyopoyta.puuttuvat():
        kuole("%s is not installed (scripts/deps installs it)" % puuttuva)
    sys.exit(tyopoyta.istunnossa(SISALLA, __file__, sys.argv[1:], 150))


def nmea(runko):
    tarkiste = 0
    for c in runko.encode():
        tarkiste ^= c
    return "$%s*%02X\r\n" % (runko, tarkiste)


def datagrammi(s, pohjoiseen):
    """What is sent at second `s`: the position `pohjoiseen` minutes north of the start."""
    aika = time.gmtime(1797408000 + s)  # 2026-12-16 08:00:00 UTC onwards
    hhmmss = time.strftime("%H%M%S", aika)
    rmc = nmea("GPRMC,%s.00,A,59%06.3f,N,02450.000,E,0.0,070.0,161226,,,A" % (
        hhmmss, 50 + pohjoiseen))
    if ALKU <= s < ALKU + HILJAA:
        return rmc
    return nmea("HEHDT,070.%d,T" % (s % 3)) + nmea("VWVHW,,T,,M,0.0,N,,K") + rmc


ohjelma = os.path.abspath(sys.argv[1])
poyta = tyopoyta.Tyopoyta("ruvelo-ilmoitukset-")
signal.signal(signal.SIGTERM, lambda nro, _: (poyta.siivoa(), sys.exit(128 + nro)))

try:
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        portti = s.getsockname()[1]
    try:
        poyta.nosta()
    except Kuoli as e:
        kuole(str(e))
    ruvelo = poyta.ohjelma([ohjelma, "--nmea", "udp:%d" % portti], "ruvelo.log")

    def loki():
        with open(ruvelo.loki) as f:
            return f.read().strip()

    import gi  # noqa: E402  (the bus must be up before libatspi connects)
    gi.require_version("Atspi", "2.0")
    import pyatspi  # noqa: E402
    from gi.repository import GLib  # noqa: E402

    def ikkuna():
        if ruvelo.poll() is not None:
            raise Kuoli("the program ended with %s: %s" % (ruvelo.returncode, loki()))
        d = pyatspi.Registry.getDesktop(0)
        for i in range(d.childCount):
            a = d.getChildAtIndex(i)
            if a is not None and a.name == "ruvelo" and a.get_process_id() == ruvelo.pid:
                for j in range(a.childCount):
                    c = a.getChildAtIndex(j)
                    if c is not None and c.getRoleName() == "frame" and c.name == "Ruvelo":
                        return c
        return None

    try:
        tyopoyta.odota(ikkuna, "the main window on the accessibility bus", 60)
    except Kuoli as e:
        kuole(str(e))

    kuullut = []  # (time, the notification's name as heard)

    def kuule(e):
        try:
            if e.detail1 == 1 and e.source.getRoleName() == "notification":
                kuullut.append((time.monotonic(), e.source.name))
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(kuule, "object:state-changed:showing")

    def kuuntele(aika):
        loppu = time.monotonic() + aika
        while time.monotonic() < loppu:
            while GLib.MainContext.default().iteration(False):
                pass
            time.sleep(0.02)

    # The sentences at one a second from a thread of their own; the moment of the jump kept.
    alku = time.monotonic()
    hyppy = {}

    def laheta():
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as lahetin:
            for s in range(ALKU + HILJAA + LOPPU):
                time.sleep(max(0.0, alku + s - time.monotonic()))
                if s == ALKU + HILJAA:
                    hyppy["aika"] = time.monotonic()
                lahetin.sendto(datagrammi(s, 0.5 if s >= ALKU + HILJAA else 0).encode(),
                               ("127.0.0.1", portti))

    lahetys = threading.Thread(target=laheta, daemon=True)
    lahetys.start()
    while lahetys.is_alive():
        kuuntele(0.2)
    kuuntele(2)

    def kuultu(alku_, jalkeen):
        return [t for h, t in kuullut if h >= jalkeen and t and alku_ in t]

    virheet = []
    if not any(t == TUORE for _, t in kuullut[:3]):
        virheet.append("the data coming was not announced alone")
    vanha = [h for h, t in kuullut if t and t.startswith("Instrumenttien data vanhentunut")]
    if not vanha or not hyppy or vanha[0] > hyppy["aika"]:
        virheet.append("the data was not announced stale before the jump")
    elif not kuultu(TUORE, hyppy["aika"]) or not kuultu(HALYTYS, hyppy["aika"]):
        virheet.append("after the jump, not both %r and %r heard" % (TUORE, HALYTYS))
    if virheet:
        print("ilmoitukset_vaylalla: FAILED (heard %r)" % [t for _, t in kuullut],
              file=sys.stderr)
        for v in virheet:
            print("  " + v, file=sys.stderr)
        print("the output:\n" + loki(), file=sys.stderr)
        sys.exit(1)
    print("ilmoitukset_vaylalla: every check holds; after the jump heard %r" % kuultu(
        "", hyppy["aika"]))
finally:
    poyta.siivoa()
