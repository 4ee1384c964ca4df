// UDP datagrams to a port, on every address of the machine, IPv4 and IPv6, unicast and
// broadcast: each datagram is one chunk (one sentence or several). The port is shared with
// other programs listening on it. A few hundred datagrams are taken at a time, the event
// loop running before the rest (the socket tells of them again), so that a flood never keeps
// the window from answering.
#pragma once

#include <QUdpSocket>

#include "lahteet/lahde.h"

namespace lahteet {

class UdpLahde : public Lahde {
  Q_OBJECT

 public:
  UdpLahde(const Lahdemaaritys& maaritys, QObject* parent = nullptr);
  ~UdpLahde() override;

  void avaa() override;
  void sulje() override;

 private:
  void lue();

  QUdpSocket pistoke_;
};

// Why a socket failed, in Finnish.
QString VerkkovirheSyy(QAbstractSocket::SocketError virhe);

}  // namespace lahteet
