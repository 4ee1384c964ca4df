#include "ui/kaynnistys.h"

#include <QApplication>

#include "ui/aboutbox.h"
#include "ui/kuvat.h"
#include "ui/ohjelomake.h"
#include "ui/paalomake.h"
#include "ui/sovellus.h"

std::unique_ptr<Paalomake> Kaynnista(QApplication& app) {
  app.setStyle(new RuveloTyyli());
  app.setWindowIcon(OhjelmanKuvake());
  app.setQuitOnLastWindowClosed(false);
  // The toolkit's own dialogs, menus and buttons speak the user's language.
  AsennaKaannokset(app);

  // Numbers are written and read with the decimal separator of the user's locale; the main
  // window takes it again when the locale changes.
  PaivitaDesimaalierotin();

  auto paalomake = std::make_unique<Paalomake>();
  auto* about = new AboutBox(paalomake.get());
  auto* ohjeet = new Ohjelomake(paalomake.get());
  paalomake->liitaIkkunat(about, ohjeet);
  QObject::connect(paalomake.get(), &Paalomake::suljettu, &app, &QCoreApplication::quit);

  paalomake->show();
  paalomake->activateWindow();
  return paalomake;
}
