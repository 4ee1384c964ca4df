// RUVELO: dead-reckoning calculator. Starts the application, creates the main window, the
// About window and the instructions window, in that order, and runs until the main window
// is closed. Takes no arguments and always exits with code 0.
#include <QApplication>

#include "ui/kaynnistys.h"
#include "ui/paalomake.h"
#include "ui/paivakirjanpito.h"

int main(int argc, char* argv[]) {
  // The program reads no arguments: only its own name is passed on to the toolkit.
  static int qtArgc = argc > 0 ? 1 : 0;
  QApplication app(qtArgc, argv);
  // Ties the windows to the installed menu entry fi.ruvelo.Ruvelo.desktop and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("fi.ruvelo.Ruvelo"));
  const std::unique_ptr<Paalomake> paalomake = Kaynnista(app);
  // The calculation's journal in the user's state folder; a child of the window.
  new Paivakirjanpito(*paalomake, journal::Tilakansio());
  app.exec();
  return 0;
}
