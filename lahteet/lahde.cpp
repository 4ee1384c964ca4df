/*
 * Holds the state, retry timer and clock that sources share, and makes the source a definition
 * names. yritaUudelleen announces the wait and starts the timer, whose timeout calls the virtual
 * yrita; onnistui stops the timer and resets the pause.
 */
#include "lahteet/lahde.h"

#include <QElapsedTimer>
#include <algorithm>

#include "lahteet/sarjalahde.h"
#include "lahteet/signalklahde.h"
#include "lahteet/tcplahde.h"
#include "lahteet/tiedostolahde.h"
#include "lahteet/udplahde.h"

namespace lahteet {

Lahde::Lahde(Lahdemaaritys maaritys, QObject* parent)
    : QObject(parent), maaritys_(std::move(maaritys)) {
  uusinta_.setSingleShot(true);
  uusinta_.setTimerType(Qt::PreciseTimer);
  connect(&uusinta_, &QTimer::timeout, this, [this] { yrita(); });
}

Lahde::~Lahde() = default;

double Lahde::kello() const {
  return Vastaanottoaika();
}

double Lahde::Vastaanottoaika() {
  // Started once, at the first call, so times from all sources using it are comparable.
  static const QElapsedTimer kello = [] {
    QElapsedTimer k;
    k.start();
    return k;
  }();
  return static_cast<double>(kello.nsecsElapsed()) / 1e9;
}

void Lahde::asetaTauot(int ensimmainenMs, int pisinMs) {
  ensimmainen_ = std::max(1, ensimmainenMs);
  // The longest pause is never below the first, which is at least 1 ms.
  pisin_ = std::max(ensimmainen_, pisinMs);
  tauko_ = ensimmainen_;
}

void Lahde::asetaTila(Tila tila, const QString& syy) {
  // An unchanged state with the same reason emits no signal.
  if (tila == tila_ && syy == syy_) return;
  tila_ = tila;
  syy_ = syy;
  emit tilaMuuttui(tila, syy);
}

void Lahde::yritaUudelleen(const QString& syy) {
  // This try waits the old pause; the doubled one is for the next: 1, 2, 4, 8, 16, then 30 s by
  // default.
  const int tauko = tauko_;
  tauko_ = std::min(pisin_, tauko_ * 2);
  asetaTila(Tila::OdottaaUudelleen, syy + "; uusi yritys " + TaukoTeksti(tauko) + " kuluttua");
  uusinta_.start(tauko);
}

void Lahde::onnistui() {
  uusinta_.stop();
  tauko_ = ensimmainen_;
}

void Lahde::peruUusinta() {
  uusinta_.stop();
}

QString TaukoTeksti(int ms) {
  // Three significant digits without trailing zeros: 500 gives "0,5 s".
  QString luku = QString::number(ms / 1000.0, 'g', 3);
  luku.replace('.', ',');
  return luku + " s";
}

std::unique_ptr<Lahde> LuoLahde(const Lahdemaaritys& maaritys, Rivinaika rivinaika) {
  switch (maaritys.laji) {
    case Lahdelaji::Udp:
      return std::make_unique<UdpLahde>(maaritys);
    case Lahdelaji::Tcp:
      return std::make_unique<TcpLahde>(maaritys);
    case Lahdelaji::Sarja:
      return std::make_unique<SarjaLahde>(maaritys);
    case Lahdelaji::Tiedosto:
      return std::make_unique<TiedostoLahde>(maaritys, std::move(rivinaika));
    case Lahdelaji::SignalK:
      return std::make_unique<SignalKLahde>(maaritys);
  }
  // Reached only when laji matches none of the cases.
  return nullptr;
}

}  // namespace lahteet
