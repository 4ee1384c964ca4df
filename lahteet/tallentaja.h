// "Tallenna instrumenttidata": the recorder that writes every line received from a source
// with its receive time to a file of the user's choice (instrumenttitallenne.h). The file is
// made whole with its first line and moved into place when the recording begins (replacing
// a file of that name, as a save does), then the lines are appended: gathered and written at
// least once a second, flushed to the disk when the recording ends. A write that fails (a
// full disk) stops the recording with a notice; the file is left whole up to its last
// complete line, and nothing else is disturbed.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>

#include "lahteet/instrumenttitallenne.h"
#include "sheet/tiedosto.h"

namespace lahteet {

class Tallentaja : public QObject {
  Q_OBJECT

 public:
  explicit Tallentaja(QObject* parent = nullptr);
  // Ends a recording still going, as lopeta() does, but silently.
  ~Tallentaja() override;

  // Begins recording into `polku`. Throws sheet::TiedostoVirhe when the file cannot be made.
  void aloita(const std::string& polku);
  // Writes what is waiting, flushes the file to the disk and ends the recording. Throws
  // sheet::TiedostoVirhe when that fails (the file is then whole up to its last complete
  // line).
  void lopeta();
  bool kaynnissa() const { return fd_.get() >= 0; }
  const std::string& polku() const { return polku_; }

  // Bytes received at `aika`: every line they complete is recorded with that time.
  void kirjaa(const QByteArray& tavut, double aika);
  // A note of the program's own at `aika` (an alarm of the satellite watch), written as a
  // note line after the lines recorded before it; the replay skips it.
  void huomauta(double aika, const std::string& teksti);

  // The most bytes gathered before they are written, and the longest they wait.
  static constexpr std::size_t kPuskuri = 64 * 1024;
  static constexpr int kOdotusMs = 1000;

 signals:
  // The recording stopped by itself; the notice says why, in Finnish.
  void keskeytyi(const QString& ilmoitus);

 private:
  // Writes what is gathered; the system's error number of a failure, 0 when written.
  int kirjoita();
  // After a failed write: the file cut back to its last complete line and closed.
  void katkaise();

  std::string polku_;
  sheet::Kuvaaja fd_;
  std::unique_ptr<sheet::TiedostokokoSallittu> koko_;
  Rivittaja rivittaja_;
  std::string kerattu_;
  off_t kirjoitettu_ = 0;
  double viimeisin_ = 0;  // the time of the last bytes received
  QTimer ajastin_;
};

}  // namespace lahteet
