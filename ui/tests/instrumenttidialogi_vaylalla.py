#!/usr/bin/python3
# The instruments dialog at the real program, worked by keyboard and read through the real
# accessibility bus: the program runs on a private X server (Xvfb, 1280 × 1024; 2560 × 1600
# at the scale 2) with a window manager (openbox), a private session bus and the AT-SPI
# registry; keys are pressed with xdotool and the windows read back with libatspi (pyatspi)
# as a screen reader reads them.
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
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tyopoyta  # noqa: E402
from tyopoyta import Kuoli, xdotool  # noqa: E402

SISALLA = "RUVELO_A11Y_SISALLA"
koe = tyopoyta.Koe("instrumenttidialogi_vaylalla")
kuole, odota, tarkista, virheet = koe.kuole, koe.odota, koe.tarkista, koe.virheet

# --- Outside: a private session bus for everything below -------------------------------------

koe.ulkona(SISALLA, __file__, "<ruvelo program> [<picture.png>]", (1, 2), 200)

# --- Inside the private session bus ------------------------------------------------------------

ohjelma = os.path.abspath(sys.argv[1])
kuva = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
poyta = tyopoyta.Tyopoyta("ruvelo-instrumentit-")
tyo = poyta.tyo
os.environ["XDG_CONFIG_HOME"] = os.path.join(tyo, "asetukset")

try:
    # QT_SCALE_FACTOR in the environment is passed on to the program. The screen is one a
    # navigator has at that scale: 1280 × 1024 at 1, a 2560 × 1600 panel at 2 (1280 × 800 of
    # the program's own pixels).
    kerroin = float(os.environ.get("QT_SCALE_FACTOR", "1"))
    leveys, korkeus = (1280, 1024) if kerroin < 1.5 else (2560, 1600)
    poyta.nosta("%dx%dx24" % (leveys, korkeus))
    skaala = {"QT_SCALE_FACTOR": os.environ["QT_SCALE_FACTOR"]} \
        if "QT_SCALE_FACTOR" in os.environ else None
    ruvelo = poyta.ohjelma([ohjelma], "ruvelo.log", skaala)
    koe.selvitys = lambda: tyopoyta.kerro_tilanne(ruvelo)

    import vayla  # noqa: E402  (the bus must be up before libatspi connects)
    from vayla import kaikki, kohdistettu, nimella  # noqa: E402

    def ikkuna_nimelta(rooli, nimi):
        return vayla.ikkuna(ruvelo, rooli, nimi, naytetty=True)

    def ohjaimet(juuri):
        """Every focusable control of a window shown now: (name, role) in tree order."""
        return [(a.name, a.getRoleName(), a) for a in vayla.ohjaimet(juuri)]

    def ohjain(juuri, nimi):
        for n, _, a in ohjaimet(juuri):
            if n == nimi:
                return a
        return None

    paa = odota(lambda: ikkuna_nimelta("frame", "Ruvelo"), "the main window on the bus")
    tyopoyta.aktivoi(ruvelo.pid, aika=60)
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
                          vayla.nakyva(a) for a in kaikki(paa)),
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
    odota(lambda: kohdistettu(ohjain(d, "Lähteen laji")), "the focus on the kind list", aika=10)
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
    odota(lambda: kohdistettu(ohjain(d, "UDP-portti")), "the focus on the UDP port", aika=10)
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "50", str(portti))
    xdotool("key", "alt+a")
    tila = odota(lambda: nimella(d, "Lähteen tila"), "the source's state", aika=10)
    tarkista(nimella(d, "Sorto ja virta") is not None, "no figure named Sorto ja virta")

    def tilan_teksti():
        return vayla.teksti(tila)

    odota(lambda: "udp:%d: Auki" % portti in tilan_teksti(), "the source open (the state reads "
          "%r)" % tilan_teksti(), aika=10)
    odota(lambda: any(a.name == "Instrumentit" for a in kaikki(paa)), "the live panel in the "
          "main window", aika=10)

    # A sentence to the port on loopback reaches the counters (refreshed once a second).
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.sendto(b"$HEHDT,274.07,T*19\r\n", ("127.0.0.1", portti))
    taulukko = ohjain(d, "Lauselaskurit")

    def hdt_vastaanotettu():
        return vayla.solu(taulukko, 0, 0) == "HDT" and vayla.solu(taulukko, 0, 1) == "1"

    try:
        odota(hdt_vastaanotettu, "the HDT sentence counted in the dialog", aika=10)
    except SystemExit:
        virheet.append("the counters did not show the sentence sent")

    # The dialog wholly on the screen, and painted: its frame in the X server's own pixels,
    # and more than a handful of colours inside it (a window left unpainted is one colour).
    ikkunat = xdotool("search", "--all", "--pid", str(ruvelo.pid), "--name",
                      "^Instrumentit$").split()
    tarkista(ikkunat, "no X window titled Instrumentit")
    if ikkunat:
        g = dict(rivi.strip().split("=", 1) for rivi in
                 xdotool("getwindowgeometry", "--shell", ikkunat[-1]).splitlines() if "=" in rivi)
        x, y, w, h = (int(g[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        tarkista(x >= 0 and y >= 0 and x + w <= leveys and y + h <= korkeus,
                 "the dialog at %d,%d size %d × %d is not wholly on the %d × %d screen"
                 % (x, y, w, h, leveys, korkeus))
        _, _, rivit = poyta.ruutu()
        varit = set()
        for r in rivit[max(y, 0):min(y + h, korkeus):8]:
            for i in range(max(x, 0) * 3, min(x + w, leveys) * 3, 24):
                varit.add(r[i:i + 3])
        tarkista(len(varit) > 5, "the dialog is not painted: %d colours in it" % len(varit))

    if kuva:
        poyta.kuvaa(kuva)
        print("instrumenttidialogi_vaylalla: the screen saved in " + kuva)

    # Escape closes the dialog; the source stays open.
    xdotool("key", "Escape")
    odota(lambda: ikkuna_nimelta("dialog", "Instrumentit") is None, "the dialog closed", aika=10)
    tarkista(any(a.name == "Instrumentit" for a in kaikki(paa)),
             "the live panel went with the dialog")

    koe.valmis(lambda: tyopoyta.tulosta_loki(ruvelo))
except Kuoli as e:
    kuole(str(e))
finally:
    poyta.siivoa()
