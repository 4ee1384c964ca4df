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
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "instrumentit/elavapaikka.h"
#include "instrumentit/etapinmuodostus.h"
#include "instrumentit/nmea.h"
#include "instrumentit/satelliittijalki.h"
#include "instrumentit/satelliittivahti.h"
#include "instrumentit/signalk.h"
#include "lahteet/instrumenttitallenne.h"
#include "lahteet/lahde.h"
#include "lahteet/tallentaja.h"

namespace sheet {
class Komentaja;
struct Havainto;
struct Tiedote;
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
  // The same position in degrees, with the running leg's start (instrumentit/elavapaikka.h):
  // what the route plot draws.
  std::optional<instrumentit::Elavapaikka> elavaPaikka() const;
  // The valid satellite positions received (RMC, GGA, GNS, GLL), decimated and bounded.
  const instrumentit::Satelliittijalki& satelliitit() const { return satelliitit_; }

  // A fix taken now: the running leg closed at this moment (for a fix) and entered with any
  // leg waiting, even while the fix window is open, so that the fix belongs to the row that
  // ends where it was taken. False without a source, when the sheet takes no leg now, or
  // when the leg is too short to enter (it runs on; the fix goes to the last row).
  bool paataHavaintoon();
  // Whether paataHavaintoon would enter a leg now (nothing is changed).
  bool havaintoPaattaisi() const;
  // Legs formed and not yet entered (waiting for the departure to be accepted).
  std::size_t odottavat() const { return odottavat_.size(); }
  // The navigator's own values the legs are given (deviation, variation, leeway, current).
  void asetaKasiarvot(const instrumentit::Kasiarvot& k) { muodostaja_.AsetaKasiarvot(k); }
  const instrumentit::Kasiarvot& kasiarvot() const { return muodostaja_.kasiarvot(); }
  // The leg-closing settings (alteration, interval, stale hold) from now on; the running
  // leg is kept.
  void asetaAsetukset(const instrumentit::Muodostusasetukset& a) { muodostaja_.AsetaAsetukset(a); }
  const instrumentit::Muodostusasetukset& asetukset() const { return muodostaja_.asetukset(); }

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

  // The satellite watch (instrumentit/satelliittivahti.h), fed with every line read (the
  // same sentence and outcome the leg former gets) and the timer's time. Its reference, the
  // start of the dead reckoning it compares the satellite position with, is set on the
  // source's clock when, while a source is open, the departure is accepted or a fix the
  // reckoning continues from is kept for the last calculated row (from the fix window or
  // the satellite position taken as a fix); until then the watch starts its reckoning at
  // the first satellite position it reads.
  const instrumentit::Satelliittivahti& vahti() const { return vahti_; }
  // The navigator's settings of the watch (its maximum current, …).
  void asetaVahtiasetukset(const instrumentit::Vahtiasetukset& a) { vahti_.AsetaAsetukset(a); }
  const instrumentit::Vahtiasetukset& vahtiasetukset() const { return vahti_.asetukset(); }
  // The watch's state now, on the source's clock (nothing active without a source).
  instrumentit::Satelliittivahti::Tila vahtitila() const;
  // The source's clock now (0 without a source).
  double kello() const;
  // "Kuittaa": the active alarms acknowledged; they stay shown while they are active.
  void kuittaa();
  // The satellite position that can be taken as a fix now (degrees, north and east
  // positive): the watch's latest valid one, received within kTuoreus seconds, while
  // neither an invalid position nor a missing one is alarmed; nothing otherwise.
  std::optional<std::pair<double, double>> satelliittipaikka() const;
  static constexpr double kTuoreus = 10;
  // Whether a fix can be kept now: a calculated leg row (as the fix window needs), or a
  // running leg of a minute and 0,1 M at least that is entered first to give one.
  bool havaintoKay() const;
  // "Ota satelliittipaikka havainnoksi": the running leg closed for the fix and entered,
  // then the position (degrees, north and east positive) kept as the fix of the last
  // calculated row with the reckoning continuing from it, through the command runner's fix
  // command as the fix window keeps one (the texts of sheet::HavainnonTekstit: whole
  // degrees and minutes rounded to the nearest tenth). When that row has a fix already,
  // `korvataanko(row)` is asked first and "no" keeps nothing. Runs through the dispatcher:
  // a failure goes to the error box. The fix kept, or nothing.
  std::optional<sheet::Havainto> otaHavainnoksi(double lati, double longi,
                                                const std::function<bool(int)>& korvataanko);

 signals:
  // The panel's values changed (at most once a second, and at once when the state of the
  // source or of the data changes, or a leg was entered).
  void muuttui();
  // A chunk of data was read (after the legs it closed were entered): the panel shows it
  // at its own beat.
  void luettu();
  // A leg was entered (its texts, and why it was closed).
  void etappiAnnettu(const instrumentit::Muodostettu& etappi);
  // The satellite watch raised or cleared an alarm (each one once, as it happens).
  void halytys(const instrumentit::Halytystapahtuma& tapahtuma);
  // The navigator acknowledged the alarms.
  void kuitattu();

 private:
  void vastaanotettu(const QByteArray& tavut, double aika);
  void tick();
  // Enters the legs formed, as far as the sheet takes them now.
  void anna();
  // Enters the legs formed as far as the sheet takes them; true when none is left waiting.
  bool annaKaikki();
  bool annaYksi(const instrumentit::Muodostettu& e);
  // One line read at `t`: a Signal K message (beginning with "{", from a Signal K server or
  // a replay) to the Signal K reader, anything else to the NMEA reader; what either reads
  // goes to the leg former, the satellite watch and the satellite track.
  void lue(double t, std::string_view rivi);
  void kasittele(double t, instrumentit::Outcome tulos, const instrumentit::Sentence& s);
  // The watch's events told: written into the recording, sent on.
  void tiedota();
  // After a command: whether the watch's reference moved (the departure, a fix).
  void katsoViite(const sheet::Tiedote& t);

  sheet::Komentaja& komentaja_;
  sheet::View& nakyma_;
  Dispatcher& ohjain_;
  std::unique_ptr<lahteet::Lahde> lahde_;
  instrumentit::LineSplitter jakaja_;
  instrumentit::Reader lukija_;
  instrumentit::Etapinmuodostaja muodostaja_;
  instrumentit::Satelliittijalki satelliitit_;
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
  instrumentit::Satelliittivahti vahti_;
  std::vector<instrumentit::Halytystapahtuma> tapahtumat_;
  // What the reference was last seen from: the departure accepted, the fixes kept.
  bool lahtoNahty_ = false;
  std::vector<sheet::Havainto> havainnotNahty_;
};
