// Test support: what a source delivered (its chunks with their times and the moment each
// arrived) and the states it went through, and waiting in the event loop for a condition.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "lahteet/lahde.h"

namespace lahteet::testing {

using Tila = Lahde::Tila;

// Runs the event loop until `ehto` holds or `ms` have passed; whether it holds.
inline bool Odota(const std::function<bool()>& ehto, int ms = 10000) {
  return QTest::qWaitFor(ehto, ms);
}

struct Kimppu {
  QByteArray tavut;
  double aika;    // the source's receive time
  double saapui;  // Lahde::Vastaanottoaika() when it came
};

struct Tilamuutos {
  Lahde::Tila tila;
  QString syy;
  double hetki;  // Lahde::Vastaanottoaika()
};

class Vastaanotin {
 public:
  explicit Vastaanotin(Lahde& lahde) {
    QObject::connect(&lahde, &Lahde::vastaanotettu, &lahde,
                     [this](const QByteArray& tavut, double aika) {
                       kimput.push_back({tavut, aika, Lahde::Vastaanottoaika()});
                       koko += tavut.size();
                     });
    QObject::connect(&lahde, &Lahde::tilaMuuttui, &lahde,
                     [this](Lahde::Tila tila, const QString& syy) {
                       tilat.push_back({tila, syy, Lahde::Vastaanottoaika()});
                     });
  }

  QByteArray kaikki() const {
    QByteArray k;
    for (const auto& c : kimput) k += c.tavut;
    return k;
  }
  // Waits until `n` bytes in all have come.
  bool odotaTavuja(qsizetype n, int ms = 10000) {
    return Odota([&] { return koko >= n; }, ms);
  }
  // Waits until the source has reached `tila` more than `kertaa` times in all.
  bool odotaTilaa(Lahde::Tila tila, int kertaa = 0, int ms = 10000) {
    return Odota([&] { return montako(tila) > kertaa; }, ms);
  }
  int montako(Lahde::Tila tila) const {
    int n = 0;
    for (const auto& t : tilat) n += t.tila == tila;
    return n;
  }
  // The last state reached as `tila`.
  const Tilamuutos* viimeinen(Lahde::Tila tila) const {
    for (auto i = tilat.rbegin(); i != tilat.rend(); ++i) {
      if (i->tila == tila) return &*i;
    }
    return nullptr;
  }

  std::vector<Kimppu> kimput;
  std::vector<Tilamuutos> tilat;
  qsizetype koko = 0;
};

// Bytes no instrument should send but a source must pass unharmed: binary noise with NUL
// bytes and a line of 10 kB, with sentences among them.
inline QByteArray Roskaa() {
  QByteArray r("$IIHDT,123.4,T*2F\r\n");
  for (int i = 0; i < 1024; ++i) r += static_cast<char>((i * 37 + 11) % 256);
  const std::string nollia = std::string(3, '\0') + "$VWVHW,,T,,M,5.20,N,9.63,K*57\r\n";
  r += QByteArray(nollia.data(), static_cast<qsizetype>(nollia.size()));
  r += QByteArray(10000, 'Z') + "\r\n";
  r += "$GPZDA,120000.00,16,12,2026,00,00*6E\r\n";
  return r;
}

}  // namespace lahteet::testing
