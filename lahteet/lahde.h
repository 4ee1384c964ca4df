// An instrument source: where the bytes of the ship's instruments come from (a serial port,
// UDP datagrams, a TCP connection, a recording replayed). Every source delivers the bytes as
// they arrive, in chunks, each with its receive time, and tells its state as it changes;
// splitting the bytes into sentences is left to the reader of the sentences.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "lahteet/lahdemaaritys.h"

namespace lahteet {

// The time a plain NMEA 0183 log's line gives of itself (from its ZDA, RMC, GGA or GLL
// sentence), in seconds; nothing for a line without one. The line comes without its CR LF.
using Rivinaika = std::function<std::optional<double>(std::string_view rivi)>;

class Lahde : public QObject {
  Q_OBJECT

 public:
  enum class Tila {
    Suljettu,          // not opened yet, closed, or a replay read to its end
    Avataan,           // opening or connecting
    Auki,              // open: bytes may arrive
    OdottaaUudelleen,  // the connection dropped or failed: trying again after a pause
    Virhe,             // could not be opened; the reason says why
  };
  Q_ENUM(Tila)

  ~Lahde() override;

  // Opens the source; the state tells how it goes. Opening an open source does nothing.
  virtual void avaa() = 0;
  // Closes the source (state Suljettu); no bytes arrive after it.
  virtual void sulje() = 0;

  Tila tila() const { return tila_; }
  // Why the source is in its state, in Finnish ("Yhteys palvelimeen … katkesi: …").
  const QString& syy() const { return syy_; }
  const Lahdemaaritys& maaritys() const { return maaritys_; }

  // The source's clock now, in the seconds of the receive times: the program's monotonic
  // clock, or a replay's own.
  virtual double kello() const;

  // The pauses before a new try of a source that reconnects (TCP; a serial device that
  // went away): the first, doubled at each failed try up to the longest; back to the first
  // once the source is open. Default 1 s and 30 s.
  void asetaTauot(int ensimmainenMs, int pisinMs);
  // The pause before the next try.
  int tauko() const { return tauko_; }

  // The program's monotonic clock in seconds since its first reading.
  static double Vastaanottoaika();

 signals:
  // Bytes received at `aika` (seconds of the source's clock), exactly as they came.
  void vastaanotettu(const QByteArray& tavut, double aika);
  void tilaMuuttui(lahteet::Lahde::Tila tila, const QString& syy);

 protected:
  Lahde(Lahdemaaritys maaritys, QObject* parent);

  void asetaTila(Tila tila, const QString& syy);
  // The state OdottaaUudelleen with `syy` and the pause, and the next try (yrita()) after
  // the pause; the pause grows for the try after.
  void yritaUudelleen(const QString& syy);
  // The source is open: the pause back to the first; no try waits.
  void onnistui();
  // No try waits any more.
  void peruUusinta();
  // A new try of a source that reconnects.
  virtual void yrita() {}

 private:
  Lahdemaaritys maaritys_;
  Tila tila_ = Tila::Suljettu;
  QString syy_;
  QTimer uusinta_;
  int ensimmainen_ = 1000;
  int pisin_ = 30000;
  int tauko_ = 1000;
};

// The source the definition names; `rivinaika` reads the times of a plain NMEA log being
// replayed (a recording of the program's own carries its times). Not opened yet; the caller
// owns it.
std::unique_ptr<Lahde> LuoLahde(const Lahdemaaritys& maaritys, Rivinaika rivinaika = {});

// The pause as the user is told it: "2 s", "0,5 s".
QString TaukoTeksti(int ms);

}  // namespace lahteet
