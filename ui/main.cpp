// RUVELO: dead-reckoning calculator. Starts the application, creates the main window, the
// About window and the instructions window, in that order, and runs until the main window
// is closed. Takes no arguments and always exits with code 0.
#include <QApplication>

#include "ui/aboutbox.h"
#include "ui/kuvat.h"
#include "ui/ohjelomake.h"
#include "ui/paalomake.h"
#include "ui/sovellus.h"

int main(int argc, char* argv[]) {
  // The program reads no arguments: only its own name is passed on to the toolkit.
  static int qtArgc = argc > 0 ? 1 : 0;
  QApplication app(qtArgc, argv);
  // Ties the windows to the installed menu entry fi.ruvelo.Ruvelo.desktop and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("fi.ruvelo.Ruvelo"));
  app.setStyle(new RuveloTyyli());
  app.setWindowIcon(OhjelmanKuvake());
  app.setQuitOnLastWindowClosed(false);

  // Numbers are written and read with the decimal separator of the user's locale; the main
  // window takes it again when the locale changes.
  PaivitaDesimaalierotin();

  Paalomake paalomake;
  auto* about = new AboutBox(&paalomake);
  auto* ohjeet = new Ohjelomake(&paalomake);
  paalomake.liitaIkkunat(about, ohjeet);
  QObject::connect(&paalomake, &Paalomake::suljettu, &app, &QCoreApplication::quit);

  paalomake.show();
  paalomake.activateWindow();
  app.exec();
  return 0;
}
