// The ship's instruments joined to the main window: a source's bytes split into lines,
// read as sentences and formed into legs (the Qt-free libraries instrumentit and lahteet),
// and every formed leg entered through the window's command runner as a typed leg is,
// followed by the calculation run as "Laske" runs it. What the navigator is typing in the
// leg fields at that moment is put back afterwards, with the focus and the cursor.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "instrumentit/etapinmuodostus.h"
#include "instrumentit/nmea.h"
#include "instrumentit/signalk.h"
#include "lahteet/instrumenttitallenne.h"
#include "lahteet/lahde.h"
#include "lahteet/tallentaja.h"

namespace sheet {
class Komentaja;
class View;
}  // namespace sheet

class Dispatcher;

class Instrumenttiohjain : public QObject {
  Q_OBJECT

 public:
  // `nakyma` is the window's view of the sheet `komentaja` runs; `ohjain` shows a
  // failure of an entered leg in the error box, as a typed leg's failure is shown.
  Instrumenttiohjain(sheet::Komentaja& komentaja, sheet::View& nakyma, Dispatcher& ohjain,
                     QObject* parent = nullptr);
  ~Instrumenttiohjain() override;

  // Opens the source the text names (closing one open before). Throws nav::Exception with
  // the reason in Finnish when it cannot be opened; nothing is then open.
  void avaa(const lahteet::Lahdemaaritys& maaritys);
  void sulje();
  // The source, or nullptr when none is open.
  const lahteet::Lahde* lahde() const { return lahde_.get(); }

  // "Päätä etappi": the running leg closed now and entered. False when it is too short to
  // enter (under a minute or 0,1 M): it runs on.
  bool paataEtappi();

  // What the live panel shows.
  instrumentit::Etapinmuodostaja::Kulku kulku() const { return muodostaja_.Kaynnissa(); }
  instrumentit::Datatila datatila() const;
  const instrumentit::Reader& lukija() const { return lukija_; }
  // The Signal K messages read (from a Signal K server, or replayed from a recording).
  const instrumentit::SignalKReader& signalk() const { return signalk_; }
  // The live dead-reckoning position: the last calculated position plus the running leg
  // (its distance along its mean true heading with the leeway, and the current over its
  // time), in the program's notation ("N59°50,0'", "E024°50,0'"); nothing before a position
  // has been calculated.
  std::optional<std::pair<QString, QString>> paikka() const;
  // Legs formed and not yet entered (waiting for the departure to be accepted).
  std::size_t odottavat() const { return odottavat_.size(); }
  // The navigator's own values the legs are given (deviation, variation, leeway, current).
  void asetaKasiarvot(const instrumentit::Kasiarvot& k) { muodostaja_.AsetaKasiarvot(k); }

  // "Tallenna instrumenttidata": every line received from now on written with its receive
  // time to `polku` (the recording format). Throws sheet::TiedostoVirhe when the file
  // cannot be made; lopetaTallennus when the rest cannot be written.
  void aloitaTallennus(const std::string& polku) { tallentaja_.aloita(polku); }
  void lopetaTallennus() { tallentaja_.lopeta(); }
  bool tallentaa() const { return tallentaja_.kaynnissa(); }
  // The recorder (its notice, `keskeytyi`, when a write fails and stops it).
  lahteet::Tallentaja& tallentaja() { return tallentaja_; }

  // The time of day a plain NMEA 0183 log's line gives of itself (ZDA, RMC, GGA, GLL).
  static lahteet::Rivinaika LauseenAika();

 signals:
  // The panel's values changed (at most once a second, and at once when the state of the
  // source or of the data changes, or a leg was entered).
  void muuttui();
  // A leg was entered (its texts, and why it was closed).
  void etappiAnnettu(const instrumentit::Muodostettu& etappi);

 private:
  void vastaanotettu(const QByteArray& tavut, double aika);
  void tick();
  // One line of a Signal K server or a replay: a message (beginning with "{") to the
  // Signal K reader, anything else to the NMEA reader; either way into the leg former.
  void lue(double aika, std::string_view rivi);
  // Enters the legs formed, as far as the sheet takes them now.
  void anna();
  bool annaYksi(const instrumentit::Muodostettu& e);

  sheet::Komentaja& komentaja_;
  sheet::View& nakyma_;
  Dispatcher& ohjain_;
  std::unique_ptr<lahteet::Lahde> lahde_;
  instrumentit::LineSplitter jakaja_;
  instrumentit::Reader lukija_;
  instrumentit::Etapinmuodostaja muodostaja_;
  instrumentit::Sentence lause_;
  // Lines of a Signal K server or of a replay; unused for the other sources.
  std::optional<lahteet::Rivittaja> viestirivit_;
  instrumentit::SignalKReader signalk_;
  std::vector<instrumentit::SignalKUpdate> paivitykset_;
  std::vector<instrumentit::Muodostettu> valmiit_;
  std::deque<instrumentit::Muodostettu> odottavat_;
  bool antamassa_ = false;
  std::optional<instrumentit::Datatila> edellinenTila_;
  QTimer ajastin_;
  lahteet::Tallentaja tallentaja_;
};
