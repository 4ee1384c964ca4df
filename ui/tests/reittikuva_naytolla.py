#!/usr/bin/python3
# The route plot at the real window during a replay: the program on a private X server
# (Xvfb) with a window manager (openbox) replays the scenario simulator's six hours at 100
# times their pace (`ruvelo --nmea file:…:100`); the departure is typed from the keyboard,
# the plot opened with Ctrl+R, and the screen read back (xwd) until the plot shows the
# running leg's dead-reckoning symbol in its violet and the satellite track in its orange,
# each within the plot window. The last picture is written beside the test (for a look).
#
# Usage: reittikuva_naytolla.py <ruvelo program> <nmea-simulaattori> <picture.png>
# Exits with 0 when the plot showed both, 1 with the reason otherwise.
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tyopoyta  # noqa: E402
from tyopoyta import Kuoli  # noqa: E402

VIOLETTI = (170, 0, 150)   # the running leg and the live position's symbol
ORANSSI = (215, 105, 0)    # the latest satellite position's dot


def kuole(viesti):
    print("reittikuva_naytolla: " + viesti, file=sys.stderr)
    sys.exit(1)


if len(sys.argv) != 4:
    kuole("usage: reittikuva_naytolla.py <ruvelo program> <nmea-simulaattori> <picture.png>")
for tyokalu in tyopoyta.puuttuvat(vayla=False):
    kuole("%s is not installed (scripts/deps installs it)" % tyokalu)
ohjelma, simulaattori, kuvatiedosto = (os.path.abspath(a) for a in sys.argv[1:])

# A desktop without the session bus; the program's settings in the work folder.
poyta = tyopoyta.Tyopoyta("ruvelo-kuva-")
tyo = poyta.tyo
for muuttuja in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORM"):
    os.environ.pop(muuttuja, None)
os.environ.update({"XDG_CONFIG_HOME": os.path.join(tyo, "c"), "LANG": "fi_FI.UTF-8",
                   "LC_ALL": "fi_FI.UTF-8", "LANGUAGE": "fi"})


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=10)


def laske(rivit, alue, vari, sallittu=30):
    x0, y0, x1, y1 = alue
    n = 0
    for y in range(max(0, y0), min(len(rivit), y1)):
        r = rivit[y]
        for x in range(max(0, x0), min(len(r) // 3, x1)):
            if abs(r[3 * x] - vari[0]) + abs(r[3 * x + 1] - vari[1]) + abs(r[3 * x + 2] - vari[2]) <= sallittu:
                n += 1
    return n


try:
    tallenne = os.path.join(tyo, "reitti.txt")
    subprocess.run([sys.executable, simulaattori, "--lauseet", "HDT,VLW,VTG,GLL", "--tallenne",
                    tallenne], check=True, timeout=120)

    try:
        poyta.nosta("1400x900x24", vayla=False)
    except Kuoli as e:
        kuole(str(e))
    ruvelo = poyta.kaynnista([ohjelma, "--nmea", "file:%s:100" % tallenne])

    def ikkuna(nimi):
        r = xdotool("search", "--all", "--pid", str(ruvelo.pid), "--name", "^%s$" % nimi)
        ikkunat = r.stdout.split()
        return ikkunat[-1] if ikkunat else None

    loppu = time.monotonic() + 30
    paa = None
    while paa is None:
        if time.monotonic() > loppu:
            kuole("the main window did not appear")
        time.sleep(0.3)
        paa = ikkuna("Ruvelo")
    xdotool("windowactivate", "--sync", paa)
    time.sleep(1)
    # The departure at the simulator's start, 59°50,0'N 024°50,0'E, typed from the first
    # field, where the focus is when the window opens; the hemispheres picked by arrow key.
    for komento in (("type", "59"), ("key", "Tab"), ("type", "500"), ("key", "Tab"),
                    ("key", "Down"), ("key", "Tab"), ("type", "024"), ("key", "Tab"),
                    ("type", "500"), ("key", "Tab"), ("key", "Down"), ("key", "Return")):
        xdotool(komento[0], "--delay", "80", komento[1])
        time.sleep(0.3)
    xdotool("key", "ctrl+r")

    loppu = time.monotonic() + 150
    kuva = None
    while True:
        time.sleep(3)
        if ruvelo.poll() is not None:
            kuole("the program ended (status %s)" % ruvelo.returncode)
        w = ikkuna("Reittikuva")
        if w is not None:
            g = xdotool("getwindowgeometry", "--shell", w).stdout
            arvot = dict(r.split("=") for r in g.split() if "=" in r)
            x, y = int(arvot["X"]), int(arvot["Y"])
            alue = (x, y, x + int(arvot["WIDTH"]), y + int(arvot["HEIGHT"]))
            kuva = poyta.ruutu()
            violetti = laske(kuva[2], alue, VIOLETTI)
            oranssi = laske(kuva[2], alue, ORANSSI)
            # The symbol and the dashes, and the orange band's core with the last dot.
            if violetti >= 40 and oranssi >= 8:
                tyopoyta.kirjoita_png(kuvatiedosto, *kuva)
                print("the plot shows the running leg (%d violet pixels) and the satellite "
                      "track (%d orange pixels); the picture is %s" % (violetti, oranssi, kuvatiedosto))
                sys.exit(0)
        if time.monotonic() > loppu:
            if kuva:
                tyopoyta.kirjoita_png(kuvatiedosto, *kuva)
            kuole("the plot did not show the running leg and the satellite track (%s)" %
                  ("no plot window" if w is None else "%d violet, %d orange pixels; see %s" %
                   (violetti, oranssi, kuvatiedosto)))
finally:
    poyta.siivoa()
