// Test helpers for the window tests of the ship's instruments: the scenario simulator
// (scripts/nmea-simulaattori) run with its options, a scenario written for it, a
// recording's lines read by their times, a free UDP port of loopback, and lines sent to
// the window over UDP on loopback at the pace they were sailed. A test program that
// includes this is given python3's and the simulator's paths (RUVELO_PYTHON3,
// RUVELO_SIMULAATTORI) by ui/CMakeLists.txt.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUdpSocket>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "instrumentit/nmea.h"
#include "lahteet/lahde.h"

// Runs the simulator with the options given (as its command line takes them); whether it
// ended well.
inline bool Simuloi(const QStringList& valinnat) {
  QString komento = QStringLiteral(RUVELO_PYTHON3 " " RUVELO_SIMULAATTORI);
  for (const QString& v : valinnat) komento += u' ' + v;
  return std::system(komento.toLocal8Bit().constData()) == 0;
}

// Writes a scenario for the simulator (--skenaario) to `polku`: the departure at
// 59°50,0'N 024°50,0'E at 08:00 UTC on 16 December 2026, no deviation or variation, the
// heading's noise 0,2° and the speed's 0,05 kn, no dropouts, each sentence once a second;
// then `muut`, the scenario's other members as JSON text without the braces (the
// sections, the rate of turn, the current, the sentences, the seed, the receiver's
// events). Whether the file could be opened for writing.
inline bool KirjoitaSkenaario(const QString& polku, const QByteArray& muut) {
  QFile f(polku);
  if (!f.open(QIODevice::WriteOnly)) return false;
  const QByteArray yhteiset = R"({"lahto": {"lati": 59.8333333333, "longi": 24.8333333333},
 "alkuaika": "2026-12-16T08:00:00", "eksyma": 0, "eranto": 0,
 "kohina": {"suunta": 0.2, "nopeus": 0.05}, "katkot": [], "taajuus": 1,
 )";
  f.write(yhteiset + muut + "}");
  return true;
}

// A recording's lines (instrumentit::ReadRecordedLine) in their order, each with its time
// (s) and its sentence with CR LF, as an instrument sends it; lines that are not a
// recording's left out.
inline std::vector<std::pair<double, QByteArray>> TallenteenRivit(const QString& polku) {
  std::vector<std::pair<double, QByteArray>> rivit;
  std::ifstream in(polku.toStdString());
  std::string rivi;
  while (std::getline(in, rivi)) {
    if (const auto r = instrumentit::ReadRecordedLine(rivi))
      rivit.emplace_back(
          r->seconds,
          QByteArray(r->sentence.data(), static_cast<qsizetype>(r->sentence.size())) + "\r\n");
  }
  return rivit;
}

// A free UDP port of loopback (bound, then let go); 0 when none could be bound.
inline quint16 VapaaUdpPortti() {
  QUdpSocket s;
  return s.bind(QHostAddress::LocalHost, 0) ? s.localPort() : 0;
}

// Sends lines with their times (TallenteenRivit) to 127.0.0.1 at `portti` as the
// simulator's clock comes round, from the moment it is made: the simulator's clock is the
// receive clock's (lahteet::Lahde::Vastaanottoaika) seconds since then times `kerroin`.
// The lines of one time go in one datagram; a timer looks every 5 ms while the event loop
// runs.
class Tahtilahetin {
 public:
  Tahtilahetin(std::vector<std::pair<double, QByteArray>> rivit, quint16 portti, double kerroin = 1)
      : rivit_(std::move(rivit)),
        portti_(portti),
        kerroin_(kerroin),
        alku_(lahteet::Lahde::Vastaanottoaika()) {
    QObject::connect(&ajastin_, &QTimer::timeout, &ajastin_, [this] { laheta(); });
    ajastin_.start(5);
  }
  Tahtilahetin(const Tahtilahetin&) = delete;
  Tahtilahetin& operator=(const Tahtilahetin&) = delete;

  // The receive clock's time at the start.
  double alku() const { return alku_; }
  // Whether every line has been sent.
  bool valmis() const { return seuraava_ == rivit_.size(); }
  // The timer stopped: nothing more is sent.
  void lopeta() { ajastin_.stop(); }

 private:
  void laheta() {
    const double nyt = (lahteet::Lahde::Vastaanottoaika() - alku_) * kerroin_;
    while (seuraava_ < rivit_.size() && rivit_[seuraava_].first <= nyt) {
      QByteArray datagrammi;
      const double t = rivit_[seuraava_].first;
      while (seuraava_ < rivit_.size() && rivit_[seuraava_].first == t)
        datagrammi += rivit_[seuraava_++].second;
      lahettaja_.writeDatagram(datagrammi, QHostAddress::LocalHost, portti_);
    }
  }

  std::vector<std::pair<double, QByteArray>> rivit_;
  quint16 portti_;
  double kerroin_;
  double alku_;
  std::size_t seuraava_ = 0;
  QUdpSocket lahettaja_;
  QTimer ajastin_;
};
