#!/usr/bin/python3
# What a screen reader on the desktop finds in the windows, read through the real
# accessibility bus: the program runs on a private X server (Xvfb) with a window manager
# (openbox), a private session bus and the AT-SPI registry, with the toolkit's AT-SPI bridge
# switched on as a running screen reader has it; this script reads the windows back with
# libatspi (pyatspi) as a screen reader does. Checks the names, roles, states and values of
# every control of the main window, the fix window and the route-plot window (a control
# without an entry here fails the check), the leg table's headers, the lists' names after a
# pick by key and by mouse, and that the speed field is read-only text with no editable-text
# interface. At the same real window: that no fix can be kept from an incomplete or
# out-of-range fix form, by mouse or by keyboard (the program's journal gets none), and that
# the form put right is kept.
#
# Usage: saavutettavuus_vaylalla.py <ruvelo program>
# Exits with 0 when every check holds, 1 with the failed checks listed (a missing tool is a
# failure too).
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tyopoyta  # noqa: E402
from tyopoyta import Kuoli, xdotool  # noqa: E402

SISALLA = "RUVELO_A11Y_SISALLA"
koe = tyopoyta.Koe("saavutettavuus_vaylalla")
kuole, odota, tarkista, virheet = koe.kuole, koe.odota, koe.tarkista, koe.virheet

# --- Outside: a private session bus for everything below -------------------------------------

# Nothing of the caller's desktop leaks in; a home and a runtime folder of its own.
koe.ulkona(SISALLA, __file__, "<ruvelo program>", (1,), 240)

# --- Inside the private session bus ------------------------------------------------------------

ohjelma = os.path.abspath(sys.argv[1])
poyta = tyopoyta.Tyopoyta("ruvelo-a11y-")
tyo = poyta.tyo

try:
    # The program comes up on a desktop whose window manager is already managing windows,
    # with the accessibility bus up.
    poyta.nosta()
    ruvelo = poyta.ohjelma([ohjelma], "ruvelo.log")

    koe.selvitys = lambda: tyopoyta.kerro_tilanne(ruvelo)

    import vayla  # noqa: E402  (the bus must be up before libatspi connects)
    from vayla import kaikki, lapset, napsauta, teksti  # noqa: E402
    from vayla import pyatspi  # noqa: E402

    def sovellus():
        return vayla.sovellus(ruvelo)

    paa = odota(lambda: vayla.ikkuna(ruvelo), "the main window on the accessibility bus")

    def ohjaimet(juuri=None):
        """Every focusable control of a window (the main window unless told), by its
        accessible name."""
        tulos = {}
        for a in vayla.ohjaimet(paa if juuri is None else juuri):
            tulos.setdefault(a.name, []).append(a)
        return tulos

    odota(lambda: "Etappitaulukko" in ohjaimet(), "the controls on the accessibility bus")
    time.sleep(0.5)

    def tilat(a):
        s = a.getState()
        return {n for n, t in (("editable", pyatspi.STATE_EDITABLE),
                               ("read only", pyatspi.STATE_READ_ONLY),
                               ("focusable", pyatspi.STATE_FOCUSABLE),
                               ("enabled", pyatspi.STATE_ENABLED),
                               ("expandable", pyatspi.STATE_EXPANDABLE),
                               ("checked", pyatspi.STATE_CHECKED)) if s.contains(t)}

    def liittymat(a):
        return set(a.get_interfaces())

    # The controls, in tab order: accessible name, role, states it must have, states it must
    # not have, its text (None: not checked).
    MUOKATTAVA = ({"editable", "focusable"}, {"read only"})
    PAINIKE = ({"focusable"}, {"editable"})
    LISTA = ({"focusable", "expandable"}, {"editable"})
    TULOS = ({"focusable", "read only"}, {"editable"})
    odotetut = [
        ("Lähtöpaikan latitudi, asteet", "text", *MUOKATTAVA, "00"),
        ("Lähtöpaikan latitudi, minuutit", "text", *MUOKATTAVA, "00,0"),
        ("Lähtöpaikan latitudi, pohjoinen tai eteläinen", "combo box", *LISTA, None),
        ("Lähtöpaikan longitudi, asteet", "text", *MUOKATTAVA, "000"),
        ("Lähtöpaikan longitudi, minuutit", "text", *MUOKATTAVA, "00,0"),
        ("Lähtöpaikan longitudi, itäinen tai läntinen", "combo box", *LISTA, None),
        ("Hyväksy lähtöpaikka", "push button", *PAINIKE, None),
        ("Etapin aika", "text", *MUOKATTAVA, None),
        ("Etapin matka, meripeninkulmat", "text", *MUOKATTAVA, "00,0"),
        ("Nopeus, solmut", "label", {"read only", "focusable"}, {"editable"}, "0,0"),
        ("Kompassisuunta", "text", *MUOKATTAVA, None),
        ("Eksymä", "text", *MUOKATTAVA, None),
        ("Eranto", "text", *MUOKATTAVA, None),
        ("Sorto", "text", *MUOKATTAVA, None),
        ("Virran suunta", "text", *MUOKATTAVA, None),
        ("Virran nopeus, solmut", "text", *MUOKATTAVA, "0,0"),
        ("Hyväksy etappi", "push button", *PAINIKE, None),
        ("Laske", "push button", *PAINIKE, None),
        ("Peru", "push button", *PAINIKE, None),
        ("Sulje", "push button", *PAINIKE, None),
        ("Lopeta", "push button", *PAINIKE, None),
        ("Etappitaulukko", "table", {"focusable"}, {"editable"}, None),
    ]

    def ohjain(nimi, juuri=None):
        lista = ohjaimet(juuri).get(nimi)
        return lista[0] if lista else None

    def tarkista_ikkuna(juuri, odotetut, missa=""):
        """Every focusable control of the window `juuri` has a name of its own and is one of
        `odotetut`, each with its role, its states and its text (a text, a test of it, or None:
        not checked); and no list is known by its picked item."""
        loydetyt = ohjaimet(juuri)
        for nimi, lista in loydetyt.items():
            tarkista(nimi.strip() != "", "%sa focusable control without a name (%s)"
                     % (missa, ", ".join(a.getRoleName() for a in lista)))
            tarkista(len(lista) == 1, "%s%d controls named %r" % (missa, len(lista), nimi))
        tunnetut = {o[0] for o in odotetut}
        tarkista(set(loydetyt) == tunnetut,
                 "%sfocusable controls differ: unexpected %s, missing %s"
                 % (missa, sorted(set(loydetyt) - tunnetut), sorted(tunnetut - set(loydetyt))))
        for nimi, rooli, pitaa, eisaa, arvo in odotetut:
            a = ohjain(nimi, juuri)
            if a is None:
                virheet.append("%s%r is not on the bus" % (missa, nimi))
                continue
            tarkista(a.getRoleName() == rooli, "%s%r has role %r, expected %r"
                     % (missa, nimi, a.getRoleName(), rooli))
            t = tilat(a)
            tarkista(pitaa <= t, "%s%r lacks states %s" % (missa, nimi, sorted(pitaa - t)))
            tarkista(not (eisaa & t), "%s%r has states %s" % (missa, nimi, sorted(eisaa & t)))
            # A description is given only where it says more than the name.
            tarkista(a.description != a.name,
                     "%s%r has a description equal to its name, spoken twice" % (missa, nimi))
            if callable(arvo):
                tarkista(arvo(teksti(a)), "%s%r reads %r" % (missa, nimi, teksti(a)))
            elif arvo is not None:
                tarkista(teksti(a) == arvo,
                         "%s%r reads %r, expected %r" % (missa, nimi, teksti(a), arvo))
        # A list is known by what it chooses, never by its pick alone.
        for a in kaikki(juuri):
            if a.getRoleName() == "combo box":
                arvo = teksti(a)
                tarkista(not arvo or a.name != arvo,
                         "%sa list is named by its picked item %r" % (missa, arvo))

    tarkista_ikkuna(paa, odotetut)

    # The speed field: read-only text without the editable-text interface.
    nopeus = ohjain("Nopeus, solmut")
    if nopeus is not None:
        i = liittymat(nopeus)
        tarkista("EditableText" not in i, "the speed field offers the editable-text interface")
        tarkista("Text" in i, "the speed field's text cannot be read")
    for nimi, rooli, *_ in odotetut:
        a = ohjain(nimi)
        if a is not None and rooli == "text":
            tarkista("EditableText" in liittymat(a), "%r is not editable text" % nimi)

    # The leg table: its column headings and row headers (the row numbers of the N:o column).
    sarakkeet = ["aika", "matka", "KS", "eks.", "eranto", "sorto", "TS", "VS", "VN", "VM",
                 "Latitudi", "Longitudi", "N:o", "SPS", "MPS", "NPS"]
    taulukko = ohjain("Etappitaulukko")
    if taulukko is not None:
        tt = taulukko.queryTable()
        otsikot = [tt.getColumnDescription(c) for c in range(tt.nColumns)]
        tarkista(otsikot == sarakkeet, "the table's column headers are %r" % otsikot)
        rivit = [tt.getRowDescription(r) for r in range(tt.nRows)]
        tarkista(rivit == [str(r) for r in range(tt.nRows)],
                 "the table's row headers are %r, the N:o column counts from 0" % rivit)

    def aktivoi():
        return tyopoyta.aktivoi(ruvelo.pid, aika=60)

    # Announcements: a notification appearing with its sentence as its name, as screen readers
    # hear them.
    kuulija = vayla.Kuulija()
    ilmoitukset = kuulija.lauseet
    kuultu = kuulija.kuultu

    # The hemisphere lists keep their names after a pick; the pick is their value.
    aktivoi()
    LATI = "Lähtöpaikan latitudi, pohjoinen tai eteläinen"
    LONGI = "Lähtöpaikan longitudi, itäinen tai läntinen"

    def kohdistettu(nimi):
        return vayla.kohdistettu(ohjain(nimi))

    def valinta_tehty(nimi, kirjain, juuri=None):
        """The list named `nimi` still carries that name and shows `kirjain`."""
        lista = [a for a in kaikki(paa if juuri is None else juuri)
                 if a.getRoleName() == "combo box"]
        nimet = [a.name for a in lista]
        return nimi in nimet and any(teksti(a) == kirjain for a in lista if a.name == nimi)

    def lista_tila(nimi, juuri=None):
        return [(a.name, teksti(a)) for a in kaikki(paa if juuri is None else juuri)
                if a.getRoleName() == "combo box"]

    # By key: from the first field, where the focus is when the window opens, Tab twice to
    # the latitude list, and S typed.
    lati = ohjain(LATI)
    if lati is None:
        virheet.append("the latitude list is not on the bus")
    else:
        try:
            odota(lambda: kohdistettu("Lähtöpaikan latitudi, asteet"),
                  "the focus on the first field", aika=10)
            xdotool("key", "--delay", "100", "Tab", "Tab")
            odota(lambda: kohdistettu(LATI), "the focus on the latitude list", aika=10)
            xdotool("type", "--delay", "50", "S")
            loppu = time.monotonic() + 10
            while time.monotonic() < loppu and not valinta_tehty(LATI, "S"):
                time.sleep(0.2)
            tarkista(valinta_tehty(LATI, "S"),
                     "after S the lists read %r" % lista_tila(LATI))
        except SystemExit:
            virheet.append("the latitude list did not take the focus")

    # By mouse: the longitude list opened with a click, W clicked in its drop-down.
    longi = ohjain(LONGI)
    if longi is None:
        virheet.append("the longitude list is not on the bus")
    else:
        napsauta(longi)

        def kohta_w():
            return vayla.nimella(paa, "W", "list item")

        time.sleep(0.5)
        kohta = None
        loppu = time.monotonic() + 10
        while time.monotonic() < loppu and kohta is None:
            kohta = kohta_w()
            time.sleep(0.2)
        if kohta is None:
            virheet.append("the longitude list's drop-down did not show W")
        else:
            napsauta(kohta)
            loppu = time.monotonic() + 10
            while time.monotonic() < loppu and not valinta_tehty(LONGI, "W"):
                time.sleep(0.2)
            tarkista(valinta_tehty(LONGI, "W"),
                     "after clicking W the lists read %r" % lista_tila(LONGI))
    # The names once more, after both picks.
    jalkeen = ohjaimet()
    for nimi in (LATI, LONGI):
        tarkista(nimi in jalkeen, "after the picks no control is named %r" % nimi)

    # Enter accepts the departure (the default button), which is announced, the window
    # showing nothing new but the table's first row.
    xdotool("key", "Return")
    tarkista(kuultu("Lähtöpaikka hyväksytty: "),
             "accepting the departure announced nothing (heard %r)" % ilmoitukset())

    # --- The fix window and the route-plot window, once a leg is calculated ---------------

    def kirjoita(nimi, merkit):
        """Into the field `nimi` as a navigator types: clicked into, from its start."""
        napsauta(odota(lambda: ohjain(nimi), "the field %r" % nimi, aika=10))
        odota(lambda: kohdistettu(nimi), "the focus on %r" % nimi, aika=10)
        xdotool("key", "Home")
        xdotool("type", "--delay", "50", merkit)

    def painike(nimi):
        a = odota(lambda: ohjain(nimi), "the button %r" % nimi, aika=10)
        odota(lambda: a.getState().contains(pyatspi.STATE_ENABLED), "%r enabled" % nimi, aika=10)
        napsauta(a)

    # One leg due north, 10 miles in an hour, accepted and calculated.
    kirjoita("Etapin aika", "0100")
    kirjoita("Etapin matka, meripeninkulmat", "100")
    painike("Hyväksy etappi")
    tarkista(kuultu("Etappi 1 hyväksytty"), "the leg was not accepted (heard %r)" % ilmoitukset())
    painike("Laske")
    if not kuultu("Laskettu"):
        kuole("the leg was not calculated (heard %r)" % ilmoitukset())

    def ikkuna_nimelta(rooli, nimi):
        return vayla.ikkuna(ruvelo, rooli, nimi, naytetty=True)

    # "Ohjelma" > "Havaittu paikka…" with the mouse.
    def valikon_kohta(nimi):
        return vayla.nimella(paa, nimi, "menu item")

    valikko = odota(lambda: next((a for a in kaikki(paa) if a.name == "Ohjelma" and
                                  a.getRoleName() in ("menu", "menu item")), None),
                    "the menu Ohjelma (the window reads %r)"
                    % [(a.getRoleName(), a.name) for a in kaikki(paa) if "menu" in a.getRoleName()],
                    aika=10)
    napsauta(valikko)
    napsauta(odota(lambda: valikon_kohta("Havaittu paikka…"), "the menu's fix command", aika=10))
    hav = odota(lambda: ikkuna_nimelta("dialog", "Havaittu paikka"), "the fix window", aika=20)
    odota(lambda: "Sulje havaittu paikka" in ohjaimet(hav), "the fix window's controls", aika=10)
    time.sleep(0.5)

    def ei_tyhja(t):
        return bool(t and t.strip())

    def alkaa(alku):
        return lambda t: t is not None and t.startswith(alku)

    HAVLATI = "Havaitun paikan latitudi, pohjoinen tai eteläinen"
    tarkista_ikkuna(hav, [
        ("Etappitaulukon rivi", "combo box", *LISTA, "1"),
        ("Havaitun paikan latitudi, asteet", "text", *MUOKATTAVA, "  "),
        ("Havaitun paikan latitudi, minuutit", "text", *MUOKATTAVA, "  , "),
        (HAVLATI, "combo box", *LISTA, ""),
        ("Havaitun paikan longitudi, asteet", "text", *MUOKATTAVA, "   "),
        ("Havaitun paikan longitudi, minuutit", "text", *MUOKATTAVA, "  , "),
        ("Havaitun paikan longitudi, itäinen tai läntinen", "combo box", *LISTA, ""),
        ("Jatka laskentaa havaitusta paikasta", "check box", {"focusable", "checked"},
         {"editable"}, None),
        ("Kirjaa havainto", "push button", *PAINIKE, None),
        ("Käytä virtaa", "push button", *PAINIKE, None),
        ("Poista havainto", "push button", *PAINIKE, None),
        ("Sulje havaittu paikka", "push button", *PAINIKE, None),
        # The figures: what they tell as the name, what they show as the text. The window
        # opens empty, and no figure is shown until the whole position is typed.
        ("Laskettu paikka", "label", *TULOS, alkaa("Anna havaittu paikka: ")),
        ("Havaitun paikan etäisyys ja suunta laskettuun paikkaan nähden", "label", *TULOS, ""),
        ("Kulunut aika", "label", *TULOS, ""),
        ("Löydetty virta", "label", *TULOS, ""),
    ], "in the fix window: ")

    # By key, as in the main window: from the first field Tab twice to the latitude list,
    # and S typed; the list keeps its name, S its value.
    try:
        odota(lambda: ohjain("Havaitun paikan latitudi, asteet", hav).getState().contains(
            pyatspi.STATE_FOCUSED), "the focus on the fix window's first field", aika=10)
        xdotool("key", "--delay", "100", "Tab", "Tab")
        odota(lambda: ohjain(HAVLATI, hav).getState().contains(pyatspi.STATE_FOCUSED),
              "the focus on the fix window's latitude list", aika=10)
        xdotool("type", "--delay", "50", "S")
        loppu = time.monotonic() + 10
        while time.monotonic() < loppu and not valinta_tehty(HAVLATI, "S", hav):
            time.sleep(0.2)
        tarkista(valinta_tehty(HAVLATI, "S", hav),
                 "in the fix window after S the lists read %r" % lista_tila(HAVLATI, hav))
    except SystemExit:
        virheet.append("the fix window's latitude list did not take the focus")
    xdotool("key", "Escape")
    odota(lambda: ikkuna_nimelta("dialog", "Havaittu paikka") is None, "the fix window closed",
          aika=10)

    # --- No fix from an incomplete or out-of-range form, by mouse and by keyboard ----------
    # Each form below is tried every way a navigator could try to keep it: a click on
    # "Kirjaa havainto" and on "Käytä virtaa", Return, and their keys Alt+K and Alt+V. The
    # window stays open with what was typed and the journal (the program's own record of
    # every command, in its state folder) gets no fix. Put right, the same form is kept.
    paivakirjakansio = os.path.join(tyo, ".local", "state", "ruvelo")

    def paivakirjassa(sisalto):
        """Whether a line of the window's journal holds `sisalto`."""
        if not os.path.isdir(paivakirjakansio):
            return False
        for nimi in os.listdir(paivakirjakansio):
            if nimi.startswith("paivakirja-"):
                with open(os.path.join(paivakirjakansio, nimi), encoding="utf-8",
                          errors="replace") as f:
                    if any(sisalto in rivi for rivi in f):
                        return True
        return False

    def virheruudut():
        """The texts shown by the error boxes that are open."""
        tekstit = []
        for c in lapset(sovellus()):
            if c.getRoleName() in ("alert", "dialog") and c.name != "Havaittu paikka" and \
                    c.getState().contains(pyatspi.STATE_SHOWING):
                tekstit += [a.name + " " + (teksti(a) or "") for a in kaikki(c)
                            if a.getRoleName() == "label"]
        return tekstit

    def avaa_havaintoikkuna():
        aktivoi()
        napsauta(odota(lambda: next((a for a in kaikki(paa) if a.name == "Ohjelma" and
                                     a.getRoleName() in ("menu", "menu item")), None),
                       "the menu Ohjelma", aika=10))
        napsauta(odota(lambda: valikon_kohta("Havaittu paikka…"), "the menu's fix command",
                       aika=10))
        ikk = odota(lambda: ikkuna_nimelta("dialog", "Havaittu paikka"), "the fix window",
                    aika=20)
        odota(lambda: "Sulje havaittu paikka" in ohjaimet(ikk), "the fix window's controls",
              aika=10)
        time.sleep(0.5)
        return ikk

    EDELLA = {HAVLATI: "Havaitun paikan latitudi, minuutit",
              "Havaitun paikan longitudi, itäinen tai läntinen":
              "Havaitun paikan longitudi, minuutit"}

    def kentta(nimi, merkit, hav):
        """Typed into the field `nimi` of the fix window as a navigator types, then left by
        Tab (which runs the field's range check); a hemisphere's letter typed on its list,
        reached by Tab from the minutes before it."""
        if nimi in EDELLA:
            if not ohjain(nimi, hav).getState().contains(pyatspi.STATE_FOCUSED):
                xdotool("mousemove", "0", "0")  # a click where the pointer is moves nothing
                napsauta(ohjain(EDELLA[nimi], hav))
                xdotool("key", "Tab")
            odota(lambda: ohjain(nimi, hav).getState().contains(pyatspi.STATE_FOCUSED),
                  "the focus on %r" % nimi, aika=10)
            xdotool("type", "--delay", "50", merkit)
            odota(lambda: valinta_tehty(nimi, merkit, hav), "%s on %r" % (merkit, nimi), aika=10)
            return
        napsauta(odota(lambda: ohjain(nimi, hav), "the field %r" % nimi, aika=10))
        odota(lambda: ohjain(nimi, hav).getState().contains(pyatspi.STATE_FOCUSED),
              "the focus on %r" % nimi, aika=10)
        xdotool("key", "Home")
        xdotool("type", "--delay", "50", merkit)
        xdotool("key", "Tab")
        time.sleep(0.5)

    def kaytossa(nimi, hav):
        return vayla.kaytossa(ohjain(nimi, hav))

    HAVLATIAS = "Havaitun paikan latitudi, asteet"
    HAVLONGI = "Havaitun paikan longitudi, itäinen tai läntinen"
    KIRJAA, KAYTA = "Kirjaa havainto", "Käytä virtaa"
    YRITYKSET = [("a click on " + KIRJAA, lambda hav: napsauta(ohjain(KIRJAA, hav))),
                 ("a click on " + KAYTA, lambda hav: napsauta(ohjain(KAYTA, hav))),
                 ("Return", lambda hav: xdotool("key", "Return")),
                 ("Alt+K", lambda hav: xdotool("key", "alt+k")),
                 ("Alt+V", lambda hav: xdotool("key", "alt+v"))]
    # What is typed before each try (on top of what stands), the error box expected with its
    # message, and the field that keeps what was typed.
    LOMAKKEET = [
        ("the form as it opens", [], None, None),
        ("every field but the longitude's hemisphere",
         [(HAVLATIAS, "60"), ("Havaitun paikan latitudi, minuutit", "100"), (HAVLATI, "N"),
          ("Havaitun paikan longitudi, asteet", "025"),
          ("Havaitun paikan longitudi, minuutit", "040")], None, None),
        ("95° of latitude in a whole form", [(HAVLATIAS, "95")],
         "Havaitun paikan latitudin asteet: 0–90", (HAVLATIAS, "95")),
        ("75,0' of longitude in a whole form", [(HAVLATIAS, "60"),
                                                ("Havaitun paikan longitudi, minuutit", "750")],
         "Havaitun paikan longitudin minuutit: 0–59,9",
         ("Havaitun paikan longitudi, minuutit", "75,0")),
    ]
    hav = avaa_havaintoikkuna()
    for nimi, kentat, virhe, pysyva in LOMAKKEET:
        for kentan_nimi, merkit in kentat:
            kentta(kentan_nimi, merkit, hav)
        if virhe is not None:
            viestit = odota(virheruudut, "the error box for %s" % nimi, aika=10)
            tarkista(any(virhe in v for v in viestit),
                     "for %s the error box says %r, not %r" % (nimi, viestit, virhe))
            xdotool("key", "Return")
            odota(lambda: not virheruudut(), "the error box closed", aika=10)
            kentan_nimi, pidetty = pysyva
            tarkista(teksti(ohjain(kentan_nimi, hav)) == pidetty,
                     "for %s the field %r reads %r, not what was typed (%r)"
                     % (nimi, kentan_nimi, teksti(ohjain(kentan_nimi, hav)), pidetty))
        for tapa, yrita in YRITYKSET:
            tarkista(not kaytossa(KIRJAA, hav) and not kaytossa(KAYTA, hav),
                     "%s: %s or %s is on" % (nimi, KIRJAA, KAYTA))
            yrita(hav)
            time.sleep(0.7)
            tarkista(ikkuna_nimelta("dialog", "Havaittu paikka") is not None,
                     "%s: %s closed the fix window" % (nimi, tapa))
            if ikkuna_nimelta("dialog", "Havaittu paikka") is None:
                hav = avaa_havaintoikkuna()
            tarkista(not paivakirjassa("HavaittuPaikka"),
                     "%s: %s kept a fix" % (nimi, tapa))
        if nimi.startswith("every field"):
            # The longitude's hemisphere from the keyboard: the form is whole and in range,
            # and the buttons come on, before the next form puts a field out of range.
            kentta(HAVLONGI, "E", hav)
            odota(lambda: kaytossa(KIRJAA, hav), "%s on for a whole form" % KIRJAA, aika=10)
    # Put right where it stands, the form is kept: the journal gets the fix.
    kentta("Havaitun paikan longitudi, minuutit", "040", hav)
    tarkista(not virheruudut(), "putting the minutes right gave an error box")
    odota(lambda: kaytossa(KIRJAA, hav), "%s on once the form is right" % KIRJAA, aika=10)
    napsauta(ohjain(KIRJAA, hav))
    odota(lambda: ikkuna_nimelta("dialog", "Havaittu paikka") is None,
          "the fix window closed by %s" % KIRJAA, aika=10)
    tarkista(odota(lambda: paivakirjassa("HavaittuPaikka \"1\" \"60\" \"10,0\" \"N\" \"025\" "
                                         "\"04,0\" \"E\""), "the fix in the journal", aika=10),
             "the whole form was not kept")

    # The route plot (Ctrl+R in the main window).
    aktivoi()
    xdotool("key", "ctrl+r")
    kuva = odota(lambda: ikkuna_nimelta("frame", "Reittikuva"), "the route-plot window (the "
                 "program's windows: %r)" % [(c.getRoleName(), c.name) for c in lapset(sovellus())],
                 aika=20)
    odota(lambda: "Sovita reitti" in ohjaimet(kuva), "the route plot's controls", aika=10)
    time.sleep(0.5)
    tarkista_ikkuna(kuva, [
        ("Reittikuva", "canvas", {"focusable"}, {"editable"}, None),
        ("Reitin tiedot", "label", {"focusable", "read only"}, {"editable"}, ei_tyhja),
        ("Sovita reitti", "push button", *PAINIKE, None),
        ("Tallenna kuva", "push button", *PAINIKE, None),
    ], "in the route-plot window: ")

    koe.valmis(lambda: tyopoyta.tulosta_loki(ruvelo))
except Kuoli as e:
    kuole(str(e))
finally:
    poyta.siivoa()
