// A TCP client of an instrument server (a multiplexer, often on port 10110): the bytes as
// they come. When the connection cannot be made, drops or stays silent while being made,
// it is tried again after a pause that grows 1, 2, 4 … up to 30 s.
#pragma once

#include <QTcpSocket>
#include <QTimer>

#include "lahteet/lahde.h"

namespace lahteet {

class TcpLahde : public Lahde {
  Q_OBJECT

 public:
  TcpLahde(const Lahdemaaritys& maaritys, QObject* parent = nullptr);
  ~TcpLahde() override;

  void avaa() override;
  void sulje() override;

  // The longest wait for a connection being made before it is given up and tried again.
  void asetaYhteysaika(int ms) { yhteysaika_ = ms; }

 private:
  void yrita() override;
  void lue();
  void katkesi(const QString& syy);
  QString palvelin() const;

  QTcpSocket pistoke_;
  QTimer odotus_;
  int yhteysaika_ = 10000;
  bool auki_ = false;  // opened and not closed by the program
};

}  // namespace lahteet
