// The program's start-up, shared by the program and its start-up benchmark: the
// application's style, icon and translations, then the main window, the About window and
// the instructions window, in that order, and the main window shown.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lahteet/lahdemaaritys.h"

class Paalomake;
class QApplication;

// Makes the application ready and creates and shows the three windows. The main window's
// closing ends the application's event loop. The About and instructions windows belong to
// the main window.
std::unique_ptr<Paalomake> Kaynnista(QApplication& app);

// What the command line asks for: `ruvelo [--nmea LÄHDE | --signalk ws://PALVELIN:PORTTI]`
// (also `--nmea=LÄHDE`, `--signalk=…`), the instrument source as lahteet::LueLahde reads it
// (for --signalk, a Signal K server only).
struct Komentorivi {
  std::optional<lahteet::Lahdemaaritys> nmea;
};

// Reads the arguments after the program's name. Throws nav::Exception with one line in
// Finnish for an option it does not know, a missing or repeated one, or a source text that
// does not read.
Komentorivi LueKomentorivi(const std::vector<std::string>& argumentit);
