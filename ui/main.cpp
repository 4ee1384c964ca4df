// RUVELO: dead-reckoning calculator. Reads its command line (`--nmea LÄHDE` or `--signalk
// ws://PALVELIN:PORTTI`, the ship's instruments), starts the application, creates the main
// window, the About window and the instructions window, in that order, opens the instrument
// source if one was named, and runs until the main window is closed. A wrong command line
// gets one line in Finnish on stderr and exit code 2 before any window; otherwise the exit
// code is 0.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "nav/errors.h"
#include "ui/kaynnistys.h"
#include "ui/paalomake.h"
#include "ui/paivakirjanpito.h"

int main(int argc, char* argv[]) {
  Komentorivi komentorivi;
  try {
    komentorivi = LueKomentorivi(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  } catch (const nav::Exception& e) {
    std::fprintf(stderr, "ruvelo: %s\n", e.what());
    return 2;
  }
  // Only the program's own name is passed on to the toolkit.
  static int qtArgc = argc > 0 ? 1 : 0;
  QApplication app(qtArgc, argv);
  // Ties the windows to the installed menu entry fi.ruvelo.Ruvelo.desktop and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("fi.ruvelo.Ruvelo"));
  const std::unique_ptr<Paalomake> paalomake = Kaynnista(app);
  // The calculation's journal in the user's state folder; a child of the window.
  new Paivakirjanpito(*paalomake, journal::Tilakansio());
  // A source that cannot be opened is reported in the error box; the program runs on.
  if (komentorivi.nmea) paalomake->avaaInstrumentit(*komentorivi.nmea);
  app.exec();
  return 0;
}
