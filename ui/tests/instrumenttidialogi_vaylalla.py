#!/usr/bin/python3
# The instruments dialog at the real program, worked by keyboard and read through the real
# accessibility bus: the program runs on a private X server (Xvfb, 1280 × 1024) with a window
# manager (openbox), a private session bus and the AT-SPI registry; keys are pressed with
# xdotool and the windows read back with libatspi (pyatspi) as a screen reader reads them.
# The menu "Ohjelma" opened from the keyboard, "Instrumentit…" picked by its letter; every
# control of the dialog, on every kind's page, has a Finnish accessible name of its own; UDP
# on a free port of this machine is chosen and opened by keys, the dialog tells the source
# open, the main window shows its live panel, and a sentence sent to 127.0.0.1 shows in the
# dialog's counters. With a picture path, the screen with the dialog is saved as a PNG.
#
# Usage: instrumenttidialogi_vaylalla.py <ruvelo program> [<picture.png>]
# QT_SCALE_FACTOR in the environment is passed on to the program.
# Exits with 0 when every check holds, 1 with the failed checks listed.
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SISALLA = "RUVELO_A11Y_SISALLA"
selvitys = None


def kuole(viesti):
    print("instrumenttidialogi_vaylalla: " + viesti, file=sys.stderr)
    for v in globals().get("virheet", []):
        print("  and earlier: " + v, file=sys.stderr)
    if selvitys is not None:
        try:
            selvitys()
        except Exception as e:
            print("(no more could be told: %s)" % e, file=sys.stderr)
    sys.exit(1)


def odota(ehto, kuvaus, aika=30.0, vali=0.2):
    """Retries `ehto` until it gives a true value or `aika` seconds have passed."""
    loppu = time.monotonic() + aika
    viimeinen = None
    while True:
        try:
            arvo = ehto()
            if arvo:
                return arvo
        except Exception as e:  # the bus or the window may still be coming up
            viimeinen = e
        if time.monotonic() > loppu:
            kuole("timed out waiting for %s%s" % (kuvaus, " (%s)" % viimeinen if viimeinen else ""))
        time.sleep(vali)


def xwd_png(xwd, png):
    """A 24- or 32-bit TrueColor XWD dump (as xwd writes the root window) as a PNG."""
    with open(xwd, "rb") as f:
        data = f.read()
    k = struct.unpack(">25I", data[:100])
    otsake, muoto, syvyys, leveys, korkeus = k[0], k[2], k[3], k[4], k[5]
    jarjestys, bpp, rivi, varit = k[7], k[11], k[12], k[19]
    maskit = k[14:17]
    if muoto != 2 or bpp not in (24, 32):
        raise ValueError("an XWD of %d bits in format %d" % (bpp, muoto))
    alku = otsake + varit * 12
    tavuja = bpp // 8
    siirrot = [(m & -m).bit_length() - 1 for m in maskit]
    raaka = bytearray()
    for y in range(korkeus):
        raaka.append(0)
        r = data[alku + y * rivi: alku + y * rivi + leveys * tavuja]
        for x in range(0, len(r), tavuja):
            p = int.from_bytes(r[x:x + tavuja], "little" if jarjestys == 0 else "big")
            raaka += bytes(((p & m) >> s) & 0xFF for m, s in zip(maskit, siirrot))

    def pala(laji, sisalto):
        return (struct.pack(">I", len(sisalto)) + laji + sisalto +
                struct.pack(">I", zlib.crc32(laji + sisalto) & 0xFFFFFFFF))

    with open(png, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + pala(b"IHDR", struct.pack(">IIBBBBB", leveys, korkeus, 8, 2,
                                                                    0, 0, 0)) +
                pala(b"IDAT", zlib.compress(bytes(raaka), 6)) + pala(b"IEND", b""))


# --- Outside: a private session bus for everything below -------------------------------------

if os.environ.get(SISALLA) != "1":
    if len(sys.argv) not in (2, 3):
        kuole("usage: instrumenttidialogi_vaylalla.py <ruvelo program> [<picture.png>]")
    for tyokalu in ("dbus-run-session", "Xvfb", "openbox", "xdotool"):
        if not shutil.which(tyokalu):
            kuole("%s is not installed (scripts/deps installs it)" % tyokalu)
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        kuole("at-spi2-core is not installed (scripts/deps installs it)")
    ymparisto = dict(os.environ)
    ymparisto[SISALLA] = "1"
    for muuttuja in ("DISPLAY", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"):
        ymparisto.pop(muuttuja, None)
    try:
        tulos = subprocess.run(["dbus-run-session", "--", "/usr/bin/python3",
                                os.path.abspath(__file__)] + sys.argv[1:], env=ymparisto,
                               timeout=200)
    except subprocess.TimeoutExpired:
        kuole("the check did not finish in 200 s")
    sys.exit(tulos.returncode)

# --- Inside the private session bus ------------------------------------------------------------

ohjelma = os.path.abspath(sys.argv[1])
kuva = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
tyo = tempfile.mkdtemp(prefix="ruvelo-instrumentit-")
os.chmod(tyo, 0o700)
os.environ["XDG_RUNTIME_DIR"] = tyo
os.environ["HOME"] = tyo
os.environ["XDG_CONFIG_HOME"] = os.path.join(tyo, "asetukset")
prosessit = []


def kaynnista(komento, **kw):
    p = subprocess.Popen(komento, stdout=kw.pop("stdout", subprocess.DEVNULL),
                         stderr=kw.pop("stderr", subprocess.DEVNULL), **kw)
    prosessit.append(p)
    return p


def siivoa():
    for p in reversed(prosessit):
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
    shutil.rmtree(tyo, ignore_errors=True)


def lopeta_signaalilla(nro, _):
    siivoa()
    sys.exit(128 + nro)


signal.signal(signal.SIGTERM, lopeta_signaalilla)

try:
    luku, kirjoitus = os.pipe()
    kaynnista(["Xvfb", "-displayfd", str(kirjoitus), "-screen", "0", "1280x1024x24", "-nolisten",
               "tcp", "-noreset"], pass_fds=(kirjoitus,))
    os.close(kirjoitus)
    numero = b""
    loppu = time.monotonic() + 30
    while not numero.endswith(b"\n"):
        if time.monotonic() > loppu:
            kuole("Xvfb did not start")
        osa = os.read(luku, 16)
        if not osa:
            kuole("Xvfb did not start")
        numero += osa
    os.close(luku)
    os.environ["DISPLAY"] = ":" + numero.decode().strip()
    kaynnista(["openbox", "--sm-disable"])

    def ikkunamanageri():
        r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                           text=True, timeout=5)
        return r.returncode == 0 and "window id" in r.stdout

    odota(ikkunamanageri, "the window manager")

    def vaylan_osoite():
        r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                            "/org/a11y/bus", "org.a11y.Bus.GetAddress"], capture_output=True,
                           text=True, timeout=5)
        return r.returncode == 0 and "unix:" in r.stdout

    odota(vaylan_osoite, "the accessibility bus")

    ymparisto = dict(os.environ)
    ymparisto.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                      "LANG": "fi_FI.UTF-8", "LC_ALL": "fi_FI.UTF-8", "LANGUAGE": "fi",
                      "QT_ACCESSIBILITY": "1"})
    loki = open(os.path.join(tyo, "ruvelo.log"), "w")
    ruvelo = kaynnista([ohjelma], env=ymparisto, stdout=loki, stderr=subprocess.STDOUT, cwd=tyo)

    def tulosta_loki():
        loki.flush()
        with open(os.path.join(tyo, "ruvelo.log")) as f:
            sisalto = f.read().strip()
        if sisalto:
            print("the program's output:\n" + sisalto, file=sys.stderr)

    def kerro_tilanne():
        puu = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                             timeout=10)
        rivit = [r.strip() for r in puu.stdout.splitlines() if '"' in r]
        print("X windows with a name:\n  " + "\n  ".join(rivit[:40]), file=sys.stderr)
        print("the program %s" % ("runs" if ruvelo.poll() is None
                                  else "ended with %s" % ruvelo.returncode), file=sys.stderr)
        tulosta_loki()

    selvitys = kerro_tilanne

    import gi  # noqa: E402  (the bus must be up before libatspi connects)
    gi.require_version("Atspi", "2.0")
    import pyatspi  # noqa: E402

    virheet = []

    def tarkista(ehto, viesti):
        if not ehto:
            virheet.append(viesti)

    def sovellus():
        if ruvelo.poll() is not None:
            kuole("the program ended with %s" % ruvelo.returncode)
        tyopoyta = pyatspi.Registry.getDesktop(0)
        for i in range(tyopoyta.childCount):
            a = tyopoyta.getChildAtIndex(i)
            if a is not None and a.name == "ruvelo":
                return a
        return None

    def lapset(a):
        for i in range(a.childCount):
            c = a.getChildAtIndex(i)
            if c is not None:
                yield c

    def kaikki(a, syvyys=0):
        yield a
        if syvyys < 12 and a.getRoleName() != "table":
            for c in lapset(a):
                yield from kaikki(c, syvyys + 1)

    def ikkuna_nimelta(rooli, nimi):
        a = sovellus()
        if a is None:
            return None
        for c in lapset(a):
            if c.getRoleName() == rooli and c.name == nimi and \
                    c.getState().contains(pyatspi.STATE_SHOWING):
                return c
        return None

    def ohjaimet(juuri):
        """Every focusable control of a window shown now: (name, role) in tree order."""
        tulos = []
        for a in kaikki(juuri):
            tilat = a.getState()
            if a.getRoleName() == "list item":
                continue  # the items of a list's drop-down belong to the list
            if tilat.contains(pyatspi.STATE_FOCUSABLE) and tilat.contains(pyatspi.STATE_SHOWING):
                tulos.append((a.name, a.getRoleName(), a))
        return tulos

    def ohjain(juuri, nimi):
        for n, _, a in ohjaimet(juuri):
            if n == nimi:
                return a
        return None

    def nimelta(juuri, nimi):
        for a in kaikki(juuri):
            if a.name == nimi and a.getState().contains(pyatspi.STATE_SHOWING):
                return a
        return None

    def kohdistettu(juuri, nimi):
        a = ohjain(juuri, nimi)
        return a is not None and a.getState().contains(pyatspi.STATE_FOCUSED)

    def xdotool(*args):
        subprocess.run(["xdotool", *args], check=True, timeout=10,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    paa = odota(lambda: ikkuna_nimelta("frame", "Ruvelo"), "the main window on the bus")

    def nakyva_paaikkuna():
        haku = subprocess.run(["xdotool", "search", "--all", "--pid", str(ruvelo.pid), "--name",
                               "^Ruvelo$"], capture_output=True, text=True, timeout=10)
        for win in haku.stdout.split():
            tiedot = subprocess.run(["xwininfo", "-id", win], capture_output=True, text=True,
                                    timeout=10)
            if "Map State: IsViewable" in tiedot.stdout:
                return win
        return None

    win = odota(nakyva_paaikkuna, "the main window on X", aika=60)
    xdotool("windowactivate", "--sync", win)
    odota(lambda: any(n == "Etappitaulukko" for n, _, _ in ohjaimet(paa)), "the main window's "
          "controls on the bus")
    time.sleep(0.5)

    # "Ohjelma" by the keyboard: Alt pressed and let go takes the menu bar, Down opens the
    # first menu, N picks "Instrumentit…".
    def avaa_dialogi():
        xdotool("key", "alt")
        time.sleep(0.3)
        xdotool("key", "Down")
        odota(lambda: any(a.getRoleName() == "menu item" and a.name == "Instrumentit…" and
                          a.getState().contains(pyatspi.STATE_SHOWING) for a in kaikki(paa)),
              "the menu item Instrumentit… shown", aika=10)
        xdotool("key", "n")
        return odota(lambda: ikkuna_nimelta("dialog", "Instrumentit"), "the instruments dialog",
                     aika=20)

    d = avaa_dialogi()
    odota(lambda: ohjain(d, "Lähteen laji") is not None, "the dialog's controls", aika=10)
    time.sleep(0.5)

    # Every kind's page: each control a Finnish name of its own. The list is picked through
    # by the arrow keys from the kind list, which has the focus when the dialog opens.
    YHTEISET = ["Lähteen laji", "Tallenna samalla tiedostoon", "Avaa lähde", "Sulje lähde",
                "Eksymä", "Eranto", "Hälytysvirta", "Kääntymiskulma",
                "Kääntymisaika", "Etapin enimmäispituus", "Vanhan datan pitoaika",
                "Lauselaskurit", "OK", "Peru"]
    SIVUT = {
        "Sarjaportti": ["Koneen sarjaportit", "Sarjalaite", "Siirtonopeus"],
        "UDP": ["UDP-portti"],
        "TCP": ["TCP-palvelin", "TCP-portti"],
        "Tiedosto": ["Toistettava tiedosto", "Selaa toistettavaa tiedostoa", "Toistonopeus"],
        "Signal K": ["Signal K -palvelin", "Signal K -portti", "Signal K -pääsytunnus"],
    }
    odota(lambda: kohdistettu(d, "Lähteen laji"), "the focus on the kind list", aika=10)
    xdotool("key", "Home")
    nahdyt = set()
    for laji in ("Sarjaportti", "UDP", "TCP", "Tiedosto", "Signal K"):
        try:
            odota(lambda: ohjain(d, SIVUT[laji][0]) is not None, "the page of %s" % laji, aika=10)
        except SystemExit:
            kuole("the page of %s did not come (the dialog's controls: %r)"
                  % (laji, [(n, r) for n, r, _ in ohjaimet(d)]))
        time.sleep(0.3)
        nimet = [n for n, _, _ in ohjaimet(d)]
        tarkista(len(nimet) == len(set(nimet)), "on the page %s names twice: %r" % (laji, nimet))
        tarkista(all(n.strip() for n in nimet), "on the page %s a control without a name: %r"
                 % (laji, nimet))
        odotetut = set(YHTEISET) | set(SIVUT[laji])
        tarkista(set(nimet) == odotetut, "on the page %s the controls %r, expected %r"
                 % (laji, sorted(set(nimet)), sorted(odotetut)))
        nahdyt |= set(nimet)
        if laji != "Signal K":
            xdotool("key", "Down")
    xdotool("key", "Up", "Up", "Up")  # back to UDP
    odota(lambda: ohjain(d, "UDP-portti") is not None, "the UDP page again", aika=10)

    # UDP on a free port of this machine, typed and opened by keys.
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        portti = s.getsockname()[1]
    xdotool("key", "Tab")
    odota(lambda: kohdistettu(d, "UDP-portti"), "the focus on the UDP port", aika=10)
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "50", str(portti))
    xdotool("key", "alt+a")
    tila = odota(lambda: nimelta(d, "Lähteen tila"), "the source's state", aika=10)
    tarkista(nimelta(d, "Sorto ja virta") is not None, "no figure named Sorto ja virta")

    def tilan_teksti():
        t = tila.queryText()
        return t.getText(0, t.characterCount)

    odota(lambda: "udp:%d: Auki" % portti in tilan_teksti(), "the source open (the state reads "
          "%r)" % tilan_teksti(), aika=10)
    odota(lambda: any(a.name == "Instrumentit" for a in kaikki(paa)), "the live panel in the "
          "main window", aika=10)

    # A sentence to the port on loopback reaches the counters (refreshed once a second).
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.sendto(b"$HEHDT,274.07,T*19\r\n", ("127.0.0.1", portti))
    taulukko = ohjain(d, "Lauselaskurit")

    def hdt_vastaanotettu():
        t = taulukko.queryTable()
        return t.getAccessibleAt(0, 0).name == "HDT" and t.getAccessibleAt(0, 1).name == "1"

    try:
        odota(hdt_vastaanotettu, "the HDT sentence counted in the dialog", aika=10)
    except SystemExit:
        virheet.append("the counters did not show the sentence sent")

    if kuva:
        xwd = os.path.join(tyo, "ruutu.xwd")
        if shutil.which("xwd"):
            subprocess.run(["xwd", "-root", "-silent", "-out", xwd], check=True, timeout=20)
            xwd_png(xwd, kuva)
            print("instrumenttidialogi_vaylalla: the screen saved in " + kuva)
        else:
            print("instrumenttidialogi_vaylalla: no xwd (x11-apps): no picture")

    # Escape closes the dialog; the source stays open.
    xdotool("key", "Escape")
    odota(lambda: ikkuna_nimelta("dialog", "Instrumentit") is None, "the dialog closed", aika=10)
    tarkista(any(a.name == "Instrumentit" for a in kaikki(paa)),
             "the live panel went with the dialog")

    if virheet:
        print("instrumenttidialogi_vaylalla: FAILED", file=sys.stderr)
        for v in virheet:
            print("  " + v, file=sys.stderr)
        tulosta_loki()
        sys.exit(1)
    print("instrumenttidialogi_vaylalla: every check holds")
finally:
    siivoa()
