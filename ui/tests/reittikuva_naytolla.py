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
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

VIOLETTI = (170, 0, 150)   # the running leg and the live position's symbol
ORANSSI = (215, 105, 0)    # the latest satellite position's dot


def kuole(viesti):
    print("reittikuva_naytolla: " + viesti, file=sys.stderr)
    sys.exit(1)


if len(sys.argv) != 4:
    kuole("usage: reittikuva_naytolla.py <ruvelo program> <nmea-simulaattori> <picture.png>")
for tyokalu in ("Xvfb", "openbox", "xdotool", "xwd"):
    if not shutil.which(tyokalu):
        kuole("%s is not installed (scripts/deps installs it)" % tyokalu)
ohjelma, simulaattori, kuvatiedosto = (os.path.abspath(a) for a in sys.argv[1:])

tyo = tempfile.mkdtemp(prefix="ruvelo-kuva-")
os.chmod(tyo, 0o700)
ymparisto = dict(os.environ)
for muuttuja in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORM"):
    ymparisto.pop(muuttuja, None)
ymparisto.update({"HOME": tyo, "XDG_RUNTIME_DIR": tyo, "XDG_CONFIG_HOME": os.path.join(tyo, "c"),
                  "LANG": "fi_FI.UTF-8", "LC_ALL": "fi_FI.UTF-8", "LANGUAGE": "fi"})
prosessit = []


def kaynnista(komento, **kw):
    p = subprocess.Popen(komento, env=ymparisto, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, **kw)
    prosessit.append(p)
    return p


def xdotool(*args):
    return subprocess.run(["xdotool", *args], env=ymparisto, capture_output=True, text=True,
                          timeout=10)


def ruutu():
    """The screen as (width, height, rows of RGB bytes)."""
    d = subprocess.run(["xwd", "-root", "-silent"], env=ymparisto, capture_output=True,
                       timeout=20, check=True).stdout
    h = struct.unpack(">25I", d[:100])
    otsake, leveys, korkeus, bitit, rivi, varit = h[0], h[4], h[5], h[11], h[12], h[19]
    tavut = bitit // 8
    alku = otsake + 12 * varit
    rivit = []
    for y in range(korkeus):
        r = d[alku + y * rivi: alku + y * rivi + leveys * tavut]
        rgb = bytearray()
        for x in range(leveys):
            rgb += bytes((r[tavut * x + 2], r[tavut * x + 1], r[tavut * x]))
        rivit.append(bytes(rgb))
    return leveys, korkeus, rivit


def png(leveys, korkeus, rivit, polku):
    def osa(t, c):
        return struct.pack(">I", len(c)) + t + c + struct.pack(">I", zlib.crc32(t + c) & 0xffffffff)
    raaka = b"".join(b"\x00" + r for r in rivit)
    with open(polku, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + osa(b"IHDR", struct.pack(">IIBBBBB", leveys, korkeus, 8, 2, 0, 0, 0))
                + osa(b"IDAT", zlib.compress(raaka, 6)) + osa(b"IEND", b""))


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

    luku, kirjoitus = os.pipe()
    kaynnista(["Xvfb", "-displayfd", str(kirjoitus), "-screen", "0", "1400x900x24", "-nolisten",
               "tcp", "-noreset"], pass_fds=(kirjoitus,))
    os.close(kirjoitus)
    numero = b""
    loppu = time.monotonic() + 30
    while not numero.endswith(b"\n"):
        osa = os.read(luku, 16)
        if not osa or time.monotonic() > loppu:
            kuole("Xvfb did not start")
        numero += osa
    os.close(luku)
    ymparisto["DISPLAY"] = ":" + numero.decode().strip()
    kaynnista(["openbox", "--sm-disable"])
    time.sleep(1)
    ruvelo = kaynnista([ohjelma, "--nmea", "file:%s:100" % tallenne])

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
            kuva = ruutu()
            violetti = laske(kuva[2], alue, VIOLETTI)
            oranssi = laske(kuva[2], alue, ORANSSI)
            # The symbol and the dashes, and the orange band's core with the last dot.
            if violetti >= 40 and oranssi >= 8:
                png(*kuva, kuvatiedosto)
                print("the plot shows the running leg (%d violet pixels) and the satellite "
                      "track (%d orange pixels); the picture is %s" % (violetti, oranssi, kuvatiedosto))
                sys.exit(0)
        if time.monotonic() > loppu:
            if kuva:
                png(*kuva, kuvatiedosto)
            kuole("the plot did not show the running leg and the satellite track (%s)" %
                  ("no plot window" if w is None else "%d violet, %d orange pixels; see %s" %
                   (violetti, oranssi, kuvatiedosto)))
finally:
    for p in reversed(prosessit):
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
    shutil.rmtree(tyo, ignore_errors=True)
