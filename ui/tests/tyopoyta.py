# A private desktop for the tests that run the real program as a navigator meets it: a
# private X server (Xvfb) with a window manager (openbox), the session bus the caller runs
# in (dbus-run-session) and the AT-SPI accessibility bus with its registry; the program
# started there in Finnish with the toolkit's AT-SPI bridge on, as with a screen reader
# running. Also: a screenshot of the whole screen as PNG (xwd read here, no image tools).
import faulthandler
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib


class Kuoli(Exception):
    """A check gave up: the reason."""


def odota(ehto, kuvaus, aika=30.0, vali=0.2):
    """Retries `ehto` until it gives a true value or `aika` seconds have passed."""
    loppu = time.monotonic() + aika
    viimeinen = None
    while True:
        try:
            arvo = ehto()
            if arvo:
                return arvo
        except Kuoli:
            raise
        except Exception as e:  # the bus or the window may still be coming up
            viimeinen = e
        if time.monotonic() > loppu:
            raise Kuoli("timed out waiting for %s%s" % (kuvaus, " (%s)" % viimeinen if viimeinen else ""))
        time.sleep(vali)


TYOKALUT = ("dbus-run-session", "Xvfb", "openbox", "xdotool", "xwd")


def puuttuvat(lisaa=(), vayla=True):
    """The tools this machine lacks (scripts/deps installs them); without `vayla`, those of
    the session bus and the accessibility bus are not asked for."""
    tyokalut = TYOKALUT if vayla else tuple(t for t in TYOKALUT if t != "dbus-run-session")
    puuttuu = [t for t in tyokalut + tuple(lisaa) if not shutil.which(t)]
    if vayla and not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        puuttuu.append("at-spi2-core")
    return puuttuu


KANSIO = "RUVELO_TYOPOYTA_KANSIO"
AIKA = "RUVELO_TYOPOYTA_AIKA"


def istunnossa(muuttuja, skripti, argumentit, aika, oma_verkko=False):
    """Runs `skripti` again inside a private session bus, with `muuttuja` set, nothing of the
    caller's desktop leaking in; its exit status, or 1 when it took longer than `aika`. The
    session bus and what it starts (the accessibility bus's launcher, which makes its socket
    under the runtime folder or the home) get a home and a runtime folder of their own, so
    that desktops of two tests running at once never meet. With `oma_verkko`, in a network
    namespace of its own (`unshare -n`, as an unprivileged user with its own user namespace)
    where only loopback is brought up."""
    kansio = tempfile.mkdtemp(prefix="ruvelo-tyopoyta-")
    os.chmod(kansio, 0o700)
    ymparisto = dict(os.environ)
    ymparisto.update({muuttuja: "1", KANSIO: kansio, "HOME": kansio, "XDG_RUNTIME_DIR": kansio})
    for m in ("DISPLAY", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"):
        ymparisto.pop(m, None)
    komento = ["dbus-run-session", "--", "/usr/bin/python3", os.path.abspath(skripti),
               *argumentit]
    if oma_verkko:
        unshare = ["unshare", "-n"] if os.geteuid() == 0 else ["unshare", "-rn"]
        komento = unshare + ["sh", "-c", 'ip link set lo up && exec dbus-run-session -- '
                             '/usr/bin/python3 "$0" "$@"', os.path.abspath(skripti), *argumentit]
    # 10 s before the end the script inside prints where each of its threads stands.
    ymparisto[AIKA] = str(max(1, aika - 10))
    # A process group of its own: on time out everything inside ends with it (nothing left
    # holding the caller's output open).
    p = subprocess.Popen(komento, env=ymparisto, start_new_session=True)
    try:
        return p.wait(aika)
    except subprocess.TimeoutExpired:
        print("%s: did not finish in %d s" % (os.path.basename(skripti), aika), file=sys.stderr)
        return 1
    finally:
        lopeta_ryhma(p)
        shutil.rmtree(kansio, ignore_errors=True)


def lopeta_ryhma(p):
    """Whatever still runs in the process group `p` leads, ended: asked to (SIGTERM, which the
    desktop inside answers by ending what it started), then, 10 s later, made to (SIGKILL)."""
    for merkki in (signal.SIGTERM, signal.SIGKILL):
        loppu = time.monotonic() + 10
        try:
            os.killpg(p.pid, merkki)
            while time.monotonic() < loppu:
                p.poll()
                os.killpg(p.pid, 0)  # ProcessLookupError once none is left
                time.sleep(0.1)
        except ProcessLookupError:
            return


class Koe:
    """A test's way to give up and to tell why: its name before each line, the checks failed
    so far (`virheet`), and `selvitys`, once set, called to print what helps to see why (the
    X windows, the program's output)."""

    def __init__(self, nimi):
        self.nimi = nimi
        self.virheet = []
        self.selvitys = None

    def kuole(self, viesti):
        print("%s: %s" % (self.nimi, viesti), file=sys.stderr)
        for v in self.virheet:
            print("  and earlier: " + v, file=sys.stderr)
        if self.selvitys is not None:
            try:
                self.selvitys()
            except Exception as e:
                print("(no more could be told: %s)" % e, file=sys.stderr)
        sys.exit(1)

    def odota(self, ehto, kuvaus, aika=30.0, vali=0.2):
        """`odota`, giving up the test (SystemExit) when it times out."""
        try:
            return odota(ehto, kuvaus, aika, vali)
        except Kuoli as e:
            self.kuole(str(e))

    def tarkista(self, ehto, viesti):
        """A check that fails the test at its end, the test going on meanwhile."""
        if not ehto:
            self.virheet.append(viesti)
        return ehto

    def ulkona(self, muuttuja, skripti, kaytto, argumentteja, aika, lisaa=(), oma_verkko=False):
        """Outside the private session bus (`muuttuja` not set): the arguments counted (one of
        the counts `argumentteja`, else `kaytto` told), the tools asked for (and `lisaa`), then
        the script run again inside (`istunnossa`) and its status the exit status."""
        if os.environ.get(muuttuja) == "1":
            return
        if len(sys.argv) - 1 not in argumentteja:
            self.kuole("usage: %s %s" % (os.path.basename(skripti), kaytto))
        for puuttuva in puuttuvat(lisaa):
            self.kuole("%s is not installed (scripts/deps installs it)" % puuttuva)
        sys.exit(istunnossa(muuttuja, skripti, sys.argv[1:], aika, oma_verkko))

    def valmis(self, lopuksi=None, lisa=""):
        """The end: the failed checks listed (then `lopuksi` called) and exit 1, or said that
        every check holds."""
        if self.virheet:
            print("%s: FAILED" % self.nimi, file=sys.stderr)
            for v in self.virheet:
                print("  " + v, file=sys.stderr)
            if lopuksi is not None:
                lopuksi()
            sys.exit(1)
        print("%s: every check holds%s" % (self.nimi, lisa))


def xdotool(*args):
    """xdotool with the arguments; what it printed."""
    return subprocess.run(["xdotool", *args], check=True, timeout=10, capture_output=True,
                          text=True).stdout


def nakyva_ikkuna(pid, nimi="Ruvelo"):
    """The X window of the process `pid` titled `nimi`, once it is mapped and viewable."""
    haku = subprocess.run(["xdotool", "search", "--all", "--pid", str(pid), "--name",
                           "^%s$" % nimi], capture_output=True, text=True, timeout=10)
    for win in haku.stdout.split():
        tiedot = subprocess.run(["xwininfo", "-id", win], capture_output=True, text=True,
                                timeout=10)
        if "Map State: IsViewable" in tiedot.stdout:
            return win
    return None


def aktivoi(pid, aika=60, nimi="Ruvelo"):
    """The window `nimi` of the process `pid` raised with the keyboard focus, waited for up to
    `aika` seconds; its X id."""
    win = odota(lambda: nakyva_ikkuna(pid, nimi), "the main window on X", aika=aika)
    xdotool("windowactivate", "--sync", win)
    return win


def tulosta_loki(p):
    """The output of the program started as `p` (Tyopoyta.ohjelma), if it wrote any."""
    with open(p.loki) as f:
        sisalto = f.read().strip()
    if sisalto:
        print("the program's output:\n" + sisalto, file=sys.stderr)


def kerro_tilanne(p):
    """The X windows with a name, whether the program runs, and its output."""
    puu = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                         timeout=10)
    rivit = [r.strip() for r in puu.stdout.splitlines() if '"' in r]
    print("X windows with a name:\n  " + "\n  ".join(rivit[:40]), file=sys.stderr)
    print("the program %s" % ("runs" if p.poll() is None else "ended with %s" % p.returncode),
          file=sys.stderr)
    tulosta_loki(p)


class Tyopoyta:
    """The desktop: Xvfb, openbox and the accessibility bus, in a private work folder; every
    process started through it is ended by `siivoa`."""

    def __init__(self, etuliite):
        self.tyo = tempfile.mkdtemp(prefix=etuliite, dir=os.environ.get(KANSIO))
        os.chmod(self.tyo, 0o700)
        os.environ["XDG_RUNTIME_DIR"] = self.tyo
        os.environ["HOME"] = self.tyo
        self.prosessit = []
        # Ended from outside (a test's time out): what it started ends too.
        signal.signal(signal.SIGTERM, lambda nro, _: (self.siivoa(), sys.exit(128 + nro)))
        if os.environ.get(AIKA):
            # Still running near its time out: where it waits, told.
            faulthandler.dump_traceback_later(float(os.environ[AIKA]))

    def kaynnista(self, komento, **kw):
        p = subprocess.Popen(komento, stdout=kw.pop("stdout", subprocess.DEVNULL),
                             stderr=kw.pop("stderr", subprocess.DEVNULL), **kw)
        self.prosessit.append(p)
        return p

    def siivoa(self):
        for p in reversed(self.prosessit):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(5)
        shutil.rmtree(self.tyo, ignore_errors=True)

    def nosta(self, ruutu="1024x768x24", vayla=True):
        """The X server with a screen of `ruutu` (width x height x depth) and the window
        manager; with `vayla` also the accessibility bus (which needs the session bus)."""
        # The X server picks a free display itself and writes its number to the pipe.
        luku, kirjoitus = os.pipe()
        self.kaynnista(["Xvfb", "-displayfd", str(kirjoitus), "-screen", "0", ruutu,
                        "-nolisten", "tcp", "-noreset"], pass_fds=(kirjoitus,))
        os.close(kirjoitus)
        numero = b""
        loppu = time.monotonic() + 30
        while not numero.endswith(b"\n"):
            if time.monotonic() > loppu:
                raise Kuoli("Xvfb did not start")
            osa = os.read(luku, 16)
            if not osa:
                raise Kuoli("Xvfb did not start")
            numero += osa
        os.close(luku)
        os.environ["DISPLAY"] = ":" + numero.decode().strip()
        self.kaynnista(["openbox", "--sm-disable"])

        def ikkunamanageri():
            r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                               capture_output=True, text=True, timeout=5)
            return r.returncode == 0 and "window id" in r.stdout

        odota(ikkunamanageri, "the window manager")
        if not vayla:
            return

        # The session bus starts at-spi-bus-launcher on the first request for its address,
        # and the launcher the accessibility bus, where the registry starts when a program
        # registers.
        def vaylan_osoite():
            r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                "/org/a11y/bus", "org.a11y.Bus.GetAddress"], capture_output=True,
                               text=True, timeout=5)
            return r.returncode == 0 and "unix:" in r.stdout

        odota(vaylan_osoite, "the accessibility bus")

    def ohjelma(self, komento, loki, lisaa=None):
        """The program in Finnish with its AT-SPI bridge on, its output in the work folder's
        file `loki`; `lisaa` (a dict) put in its environment last (a scale of its own)."""
        ymparisto = dict(os.environ)
        ymparisto.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                          "LANG": "fi_FI.UTF-8", "LC_ALL": "fi_FI.UTF-8", "LANGUAGE": "fi",
                          "QT_ACCESSIBILITY": "1"})
        ymparisto.pop("QT_SCALE_FACTOR", None)
        ymparisto.update(lisaa or {})
        tiedosto = open(os.path.join(self.tyo, loki), "w")
        p = self.kaynnista(komento, env=ymparisto, stdout=tiedosto, stderr=subprocess.STDOUT,
                           cwd=self.tyo)
        p.loki = os.path.join(self.tyo, loki)
        return p

    def kuvaa(self, polku):
        """The whole screen as a PNG file at `polku`."""
        kirjoita_png(polku, *self.ruutu())

    def ruutu(self):
        """The whole screen as (width, height, rows of RGB bytes)."""
        return lue_xwd(subprocess.run(["xwd", "-root", "-silent"], capture_output=True,
                                      timeout=20, check=True).stdout)


def lue_xwd(data):
    """An X window dump of 24 or 32 bits a pixel in ZPixmap format: (width, height, RGB rows)."""
    k = struct.unpack(">25I", data[:100])
    otsake, muoto, leveys, korkeus = k[0], k[2], k[4], k[5]
    jarjestys, bitit, rivin_tavut, varit = k[7], k[11], k[12], k[19]
    maskit = k[14:17]
    if muoto != 2 or bitit not in (24, 32):
        raise Kuoli("an X window dump of format %d, %d bits a pixel" % (muoto, bitit))
    alku = otsake + varit * 12
    tavut = bitit // 8
    siirrot = [m.bit_length() - 8 for m in maskit]
    rivit = []
    for y in range(korkeus):
        rivi = data[alku + y * rivin_tavut: alku + y * rivin_tavut + leveys * tavut]
        if jarjestys == 0 and tavut == 4 and siirrot == [16, 8, 0]:
            # The usual case, little-endian BGRX: reordered in bulk.
            b, g, r = rivi[0::4], rivi[1::4], rivi[2::4]
            rgb = bytearray(leveys * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = r, g, b
        else:
            rgb = bytearray()
            for x in range(leveys):
                p = int.from_bytes(rivi[x * tavut:(x + 1) * tavut],
                                   "little" if jarjestys == 0 else "big")
                rgb += bytes(((p & m) >> s) & 0xFF for m, s in zip(maskit, siirrot))
        rivit.append(bytes(rgb))
    return leveys, korkeus, rivit


def kirjoita_png(polku, leveys, korkeus, rivit):
    def pala(laji, sisalto):
        return (struct.pack(">I", len(sisalto)) + laji + sisalto +
                struct.pack(">I", zlib.crc32(laji + sisalto) & 0xFFFFFFFF))

    raaka = b"".join(b"\0" + r for r in rivit)
    with open(polku, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + pala(b"IHDR", struct.pack(">IIBBBBB", leveys, korkeus, 8, 2, 0, 0, 0)) +
                pala(b"IDAT", zlib.compress(raaka, 6)) + pala(b"IEND", b""))
