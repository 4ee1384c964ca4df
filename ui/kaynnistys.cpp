/*
 * Sets up the application and its windows, and separately turns the command-line arguments into an
 * optional instrument source. LueKomentorivi touches no toolkit object, so it can run and fail
 * before a QApplication exists. The caller of Kaynnista must hold the returned pointer while the
 * program runs, since it owns the main window and through it the other two.
 */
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
  // Quitting hangs on the main window's suljettu signal, connected below, not on which window
  // happens to close last.
  app.setQuitOnLastWindowClosed(false);
  // The toolkit's own dialogs, menus and buttons speak the user's language.
  AsennaKaannokset(app);

  // Numbers are written and read with the decimal separator of the user's locale; the main
  // window takes it again when the locale changes.
  PaivitaDesimaalierotin();

  // Created after the translations and the separator are in place, so that its construction can
  // already use them.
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
  static constexpr std::string_view kKaytto =
      "ruvelo [--nmea LÄHDE | --signalk ws://PALVELIN:PORTTI]";
  Komentorivi k;
  std::string annettu;  // the option that gave the source
  for (std::size_t i = 0; i < argumentit.size(); ++i) {
    const std::string& a = argumentit[i];
    std::string valitsin, lahde;
    for (const std::string_view v : {std::string_view("--nmea"), std::string_view("--signalk")}) {
      if (a == v) {
        if (i + 1 >= argumentit.size()) {
          throw nav::Exception(v == "--nmea"
                                   ? "Valitsimelta --nmea puuttuu lähde, esimerkiksi --nmea udp:10110"
                                   : "Valitsimelta --signalk puuttuu palvelin, esimerkiksi --signalk "
                                     "ws://192.168.1.10:3000");
        }
        valitsin = v;
        // Advancing i here keeps the outer loop from reading the source as an option. a still
        // refers to the option itself.
        lahde = argumentit[++i];
      } else if (a.starts_with(std::string(v) + "=")) {
        valitsin = v;
        // Skips the name and the equals sign: "--nmea=udp:10110" is cut after 6 + 1 characters,
        // leaving "udp:10110".
        lahde = a.substr(v.size() + 1);
      }
    }
    if (valitsin.empty()) {
      throw nav::Exception("Tuntematon valitsin \"" + a + "\": " + std::string(kKaytto));
    }
    // A source already read means a second option; annettu tells a repeated one from a mix of the
    // two.
    if (k.nmea) {
      throw nav::Exception(valitsin == annettu ? "Valitsin " + valitsin + " on annettu kahdesti"
                                               : std::string("Anna --nmea tai --signalk, ei molempia"));
    }
    annettu = valitsin;
    k.nmea = lahteet::LueLahde(lahde);
    if (valitsin == "--signalk" && k.nmea->laji != lahteet::Lahdelaji::SignalK) {
      throw nav::Exception("Signal K -palvelin annetaan muodossa ws://PALVELIN:PORTTI: \"" + lahde + "\"");
    }
  }
  return k;
}
