#include "lahteet/udplahde.h"

#include <QNetworkDatagram>

namespace lahteet {

UdpLahde::UdpLahde(const Lahdemaaritys& maaritys, QObject* parent) : Lahde(maaritys, parent) {
  connect(&pistoke_, &QUdpSocket::readyRead, this, &UdpLahde::lue);
}

UdpLahde::~UdpLahde() = default;

void UdpLahde::avaa() {
  // A repeated call while listening leaves the socket and the reported state as they are.
  if (pistoke_.state() == QAbstractSocket::BoundState) return;
  const QString portti = QString::number(maaritys().portti);
  asetaTila(Tila::Avataan, "Avataan UDP-porttia " + portti);
  // The unspecified IPv6 address takes IPv4 datagrams too (as mapped addresses).
  if (!pistoke_.bind(QHostAddress::Any, static_cast<quint16>(maaritys().portti),
                     QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
    asetaTila(Tila::Virhe,
              "UDP-porttia " + portti + " ei voitu avata: " + VerkkovirheSyy(pistoke_.error()));
    // Closed only after error() has been read for the message above.
    pistoke_.close();
    return;
  }
  asetaTila(Tila::Auki, "Kuunnellaan UDP-porttia " + portti);
}

void UdpLahde::sulje() {
  pistoke_.close();
  asetaTila(Tila::Suljettu, "Suljettu");
}

void UdpLahde::lue() {
  // A few hundred datagrams, then back to the event loop: the socket, which tells again of
  // the datagrams it still has, calls this anew once the window has had its turn. (Never
  // read outside this call: a notice of datagrams followed by no read leaves the socket
  // silent for good.)
  constexpr int kKerralla = 256;
  for (int i = 0; i < kKerralla && pistoke_.hasPendingDatagrams(); ++i) {
    const double aika = Vastaanottoaika();
    const QNetworkDatagram d = pistoke_.receiveDatagram();
    if (!d.data().isEmpty()) emit vastaanotettu(d.data(), aika);
  }
}

QString VerkkovirheSyy(QAbstractSocket::SocketError virhe) {
  switch (virhe) {
    case QAbstractSocket::ConnectionRefusedError:
      return "palvelin ei ottanut yhteyttä vastaan";
    case QAbstractSocket::RemoteHostClosedError:
      return "palvelin sulki yhteyden";
    case QAbstractSocket::HostNotFoundError:
      return "palvelinta ei löydy";
    case QAbstractSocket::SocketAccessError:
      return "ei käyttöoikeutta";
    case QAbstractSocket::SocketTimeoutError:
      return "palvelin ei vastannut ajoissa";
    case QAbstractSocket::NetworkError:
      return "verkko ei ole käytettävissä";
    case QAbstractSocket::AddressInUseError:
      return "portti on toisen ohjelman käytössä";
    case QAbstractSocket::SocketAddressNotAvailableError:
      return "osoite ei ole tämän koneen";
    case QAbstractSocket::SocketResourceError:
      return "järjestelmän resurssit loppuivat";
    default:
      // An error without a wording of its own shows its number: DatagramTooLargeError gives
      // "verkkovirhe (6)".
      return "verkkovirhe (" + QString::number(static_cast<int>(virhe)) + ")";
  }
}

}  // namespace lahteet
