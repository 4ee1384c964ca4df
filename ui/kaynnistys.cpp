#include "ui/kaynnistys.h"

#include <QApplication>
#include <string_view>

#include "nav/errors.h"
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

Komentorivi LueKomentorivi(const std::vector<std::string>& argumentit) {
  static constexpr std::string_view kNmea = "--nmea";
  Komentorivi k;
  for (std::size_t i = 0; i < argumentit.size(); ++i) {
    const std::string& a = argumentit[i];
    std::string lahde;
    if (a == kNmea) {
      if (i + 1 >= argumentit.size()) {
        throw nav::Exception("Valitsimelta --nmea puuttuu lähde, esimerkiksi --nmea udp:10110");
      }
      lahde = argumentit[++i];
    } else if (a.starts_with("--nmea=")) {
      lahde = a.substr(kNmea.size() + 1);
    } else {
      throw nav::Exception("Tuntematon valitsin \"" + a + "\": ruvelo [--nmea LÄHDE]");
    }
    if (k.nmea) throw nav::Exception("Valitsin --nmea on annettu kahdesti");
    k.nmea = lahteet::LueLahde(lahde);
  }
  return k;
}
