/*
 * Keeps a read-only connection to a server and passes on the bytes received. The first opening and
 * the retries both go through yrita, which starts the connection and the odotus_ time limit
 * together. A timeout or a socket error ends in katkesi, which asks for a retry, so here even a
 * failed first attempt is tried again.
 */
#include "lahteet/tcplahde.h"

#include "lahteet/udplahde.h"

namespace lahteet {

TcpLahde::TcpLahde(const Lahdemaaritys& maaritys, QObject* parent) : Lahde(maaritys, parent) {
  odotus_.setSingleShot(true);
  connect(&odotus_, &QTimer::timeout, this, [this] {
    pistoke_.abort();
    katkesi("Palvelimeen " + palvelin() +
            " ei saatu yhteyttä: " + VerkkovirheSyy(QAbstractSocket::SocketTimeoutError));
  });
  connect(&pistoke_, &QTcpSocket::connected, this, [this] {
    odotus_.stop();
    pistoke_.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    onnistui();
    asetaTila(Tila::Auki, "Yhdistetty palvelimeen " + palvelin());
  });
  connect(&pistoke_, &QTcpSocket::readyRead, this, &TcpLahde::lue);
  connect(&pistoke_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
    // Taken before the state changes: it decides between a lost connection and one never made.
    const bool oliAuki = tila() == Tila::Auki;
    lue();  // what came before the end
    pistoke_.abort();
    katkesi((oliAuki ? "Yhteys palvelimeen " + palvelin() + " katkesi: "
                     : "Palvelimeen " + palvelin() + " ei saatu yhteyttä: ") +
            VerkkovirheSyy(e));
  });
}

TcpLahde::~TcpLahde() {
  auki_ = false;
  pistoke_.disconnect(this);
}

QString TcpLahde::palvelin() const {
  const QString nimi = QString::fromStdString(maaritys().nimi);
  // "::1" with port 10110 gives "[::1]:10110"; without brackets the port would look like part of
  // the address.
  return (nimi.contains(':') ? "[" + nimi + "]" : nimi) + ":" + QString::number(maaritys().portti);
}

void TcpLahde::avaa() {
  if (auki_) return;
  auki_ = true;
  yrita();
}

void TcpLahde::sulje() {
  // Cleared before abort(), so whatever the socket signals cannot start a retry through katkesi.
  auki_ = false;
  peruUusinta();
  odotus_.stop();
  pistoke_.abort();
  asetaTila(Tila::Suljettu, "Suljettu");
}

void TcpLahde::yrita() {
  if (!auki_) return;
  asetaTila(Tila::Avataan, "Yhdistetään palvelimeen " + palvelin());
  // Started before connecting, so an error raised within connectToHost finds the timer running and
  // stops it.
  odotus_.start(yhteysaika_);
  pistoke_.connectToHost(QString::fromStdString(maaritys().nimi),
                         static_cast<quint16>(maaritys().portti), QIODevice::ReadOnly);
}

void TcpLahde::lue() {
  if (pistoke_.bytesAvailable() <= 0) return;
  const double aika = Vastaanottoaika();
  emit vastaanotettu(pistoke_.readAll(), aika);
}

void TcpLahde::katkesi(const QString& syy) {
  odotus_.stop();
  // A failure reported twice asks for only one retry.
  if (!auki_ || tila() == Tila::OdottaaUudelleen) return;
  yritaUudelleen(syy);
}

}  // namespace lahteet
