// A file of recorded sentences replayed as if it were being received: the program's own
// recording (lines with their receive times, instrumenttitallenne.h), or a plain NMEA 0183
// log as other programs and devices write it, whose times come from its own sentences
// (Rivinaika). Lines are paced by their times at the chosen speed (1–100 times) or given as
// fast as they are read; lines of the same time go as one chunk. The replay returns to the
// event loop between chunks and after every few thousand lines, so that the window stays
// responsive.
//
// The replay's clock: a recording's own receive times; for a plain log, 0 at its first line,
// then the lines' own times from there (the lines before the first line with a time go at
// once at 0; a line without a time has the time of the line before it). A time that goes
// back (a log passing midnight) does not take the clock back: it carries on from there.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <string>

#include "lahteet/lahde.h"
#include "sheet/tiedosto.h"

namespace lahteet {

class TiedostoLahde : public Lahde {
  Q_OBJECT

 public:
  TiedostoLahde(const Lahdemaaritys& maaritys, Rivinaika rivinaika, QObject* parent = nullptr);
  ~TiedostoLahde() override;

  void avaa() override;
  void sulje() override;
  double kello() const override;

  // The replay's speed from now on: 1–100 times the recorded pace, or kNopeinToisto.
  void asetaNopeus(int nopeus);

  // At most this many lines between two returns to the event loop.
  static constexpr int kRivejaKerralla = 4096;
  // A chunk is given once it holds this many bytes.
  static constexpr qsizetype kSuurinKimppu = 64 * 1024;

 private:
  // The next line of the file without its line end, and its length with it; false at the
  // end of the file or on a read failure (then virhe_ is set).
  bool katso(std::string_view& rivi, std::size_t& pituus);
  void ohita(std::size_t pituus) { alku_ += pituus; }
  void jatka();
  void anna();
  void lopeta(Tila tila, const QString& syy);

  Rivinaika rivinaika_;
  sheet::Kuvaaja tiedosto_;
  std::string puskuri_;
  std::size_t alku_ = 0;
  bool loppu_ = false;
  int virhe_ = 0;
  bool luettu_ = false;  // the first line has been looked at
  bool oma_ = false;     // the program's own recording

  double siirto_ = 0;      // the replay's clock minus a line's own time
  bool siirtoOn_ = false;  // a line with a time has been seen
  double viimeisin_ = 0;   // the time of the last line given
  QByteArray kimppu_;
  double kimpunAika_ = 0;

  int nopeus_ = 1;
  QElapsedTimer seina_;
  bool ankkuroitu_ = false;
  double ankkuriAika_ = 0;
  qint64 ankkuriSeina_ = 0;
  std::optional<double> odottaa_;  // the time of the line waiting for its turn
  QTimer ajastin_;
  bool kaynnissa_ = false;
};

}  // namespace lahteet
