# The program's windows read through the AT-SPI accessibility bus as a screen reader reads
# them (libatspi through pyatspi): the program found by its process, its windows and
# controls by role and name, what a label, a field or a list's cells show, a click in the
# middle of a control, and the announcements heard. Imported once the bus is up
# (tyopoyta.Tyopoyta.nosta): libatspi connects to the bus as it is loaded.
import os
import time

import gi
gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402
from gi.repository import GLib  # noqa: E402

from tyopoyta import Kuoli, xdotool  # noqa: E402


def sovellus(p):
    """The application on the bus of the program started as the process `p`, None while it
    has not registered; Kuoli once the program has ended."""
    if p.poll() is not None:
        raise Kuoli("the program %s ended with %s"
                    % (os.path.basename(getattr(p, "loki", "")), p.returncode))
    tyopoyta = pyatspi.Registry.getDesktop(0)
    for i in range(tyopoyta.childCount):
        a = tyopoyta.getChildAtIndex(i)
        if a is not None and a.get_process_id() == p.pid:
            return a
    return None


def lapset(a):
    for i in range(a.childCount):
        c = a.getChildAtIndex(i)
        if c is not None:
            yield c


def kaikki(a, syvyys=0, lehdet=("table",)):
    """`a` and everything below it, 12 levels deep, in tree order; a table (or a role of
    `lehdet`) is not entered: its cells are read through the table."""
    yield a
    if syvyys < 12 and a.getRoleName() not in lehdet:
        for c in lapset(a):
            yield from kaikki(c, syvyys + 1, lehdet)


def nakyva(a):
    return a.getState().contains(pyatspi.STATE_SHOWING)


def sovelluksen_ikkuna(a, rooli="frame", nimi="Ruvelo", naytetty=False):
    """The application `a`'s top-level window of the role and name (only one shown, with
    `naytetty`), None while there is none (or no application)."""
    for c in (lapset(a) if a is not None else ()):
        if c.getRoleName() == rooli and c.name == nimi and (not naytetty or nakyva(c)):
            return c
    return None


def ikkuna(p, rooli="frame", nimi="Ruvelo", naytetty=False):
    """`sovelluksen_ikkuna` of the program started as the process `p`."""
    return sovelluksen_ikkuna(sovellus(p), rooli, nimi, naytetty)


def nimella(juuri, nimi, rooli=None, lehdet=("table",)):
    """The first object below `juuri` shown with the name (and the role), None if none is
    (`lehdet` as in `kaikki`)."""
    for a in kaikki(juuri, lehdet=lehdet):
        if a.name == nimi and (rooli is None or a.getRoleName() == rooli) and nakyva(a):
            return a
    return None


def ohjaimet(juuri):
    """Every focusable control of a window shown now, in tree order (the items of a list's
    drop-down belong to the list)."""
    tulos = []
    for a in kaikki(juuri):
        if a.getRoleName() == "list item":
            continue
        tilat = a.getState()
        if tilat.contains(pyatspi.STATE_FOCUSABLE) and tilat.contains(pyatspi.STATE_SHOWING):
            tulos.append(a)
    return tulos


def kohdistettu(a):
    """Whether `a` is there and has the keyboard focus."""
    return a is not None and a.getState().contains(pyatspi.STATE_FOCUSED)


def kaytossa(a):
    return a is not None and a.getState().contains(pyatspi.STATE_ENABLED)


def teksti(a):
    """What `a` shows as its text (a label's, a field's, a list's pick), None without one."""
    try:
        t = a.queryText()
    except NotImplementedError:
        return None
    return t.getText(0, t.characterCount)


def solu(taulukko, rivi, sarake):
    """What a table's cell shows (its name; row and column from 0), None past its last row."""
    t = taulukko.queryTable()
    if rivi >= t.nRows:
        return None
    return t.getAccessibleAt(rivi, sarake).name


def solut(lista):
    """The texts of a list's cells, row by row (a cell without a text by its name)."""
    tulos = []

    def kay(a, syvyys):
        for c in lapset(a):
            if c.getRoleName() == "table cell":
                t = teksti(c)
                tulos.append(t if t is not None else c.name)
            if syvyys < 4:
                kay(c, syvyys + 1)
    if lista is not None:
        kay(lista, 0)
    return tulos


def napsauta(a):
    """A click with the mouse in the middle of `a`."""
    x, y, w, h = a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", "--sync", str(x + w // 2), str(y + h // 2))
    xdotool("click", "1")


class Kuulija:
    """The announcements as screen readers hear them: a notification appearing with its
    sentence as its name (with the toolkit here its name changes and it is hidden and shown;
    no announcement event of its own). `kuullut` holds (time, sentence, process) in the order
    heard; the process is asked only with `prosessit` (several programs on one bus)."""

    def __init__(self, prosessit=False):
        self.kuullut = []
        self.prosessit = prosessit
        pyatspi.Registry.registerEventListener(self._kuule, "object:state-changed:showing")

    def _kuule(self, e):
        try:
            if e.detail1 != 1 or e.source.getRoleName() != "notification":
                return
            pid = e.source.get_application().get_process_id() if self.prosessit else None
            self.kuullut.append((time.monotonic(), e.source.name, pid))
        except Exception:
            pass

    def kierra(self):
        """What the bus has sent meanwhile, heard."""
        while GLib.MainContext.default().iteration(False):
            pass

    def kuuntele(self, aika):
        """Hears the bus for `aika` seconds."""
        loppu = time.monotonic() + aika
        while True:
            self.kierra()
            if time.monotonic() >= loppu:
                return
            time.sleep(0.02)

    def lauseet(self, pid=None):
        """The sentences heard (of the program `pid` only, when given)."""
        return [s for _, s, q in self.kuullut if pid is None or q == pid]

    def tyhjenna(self):
        self.kuullut.clear()

    def kuultu(self, alku, aika=10.0, jalkeen=None, pid=None, samalla=None):
        """The time an announcement starting with `alku` was heard (after the time `jalkeen`,
        of the program `pid`), waiting up to `aika` seconds; None if none was. `samalla` is
        called between the looks."""
        loppu = time.monotonic() + aika
        while True:
            self.kierra()
            for t, s, q in self.kuullut:
                if (jalkeen is None or t >= jalkeen) and (pid is None or q == pid) and \
                        s and s.startswith(alku):
                    return t
            if time.monotonic() >= loppu:
                return None
            if samalla is not None:
                samalla()
            time.sleep(0.05)
