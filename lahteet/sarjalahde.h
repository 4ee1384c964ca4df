// A serial port (an NMEA 0183 talker on RS-422 through an adapter): 4800 or 38400 baud,
// 8 data bits, no parity, 1 stop bit, no flow control; the bytes as they come. A device that
// cannot be opened fails; one that goes away while open (an adapter unplugged) is tried
// again with the growing pause until it is back.
#pragma once

#include <QList>
#include <QSerialPort>

#include "lahteet/lahde.h"

namespace lahteet {

// A serial port of the machine, for the instruments dialog's list.
struct Sarjaportti {
  QString laite;   // "/dev/ttyUSB0"
  QString kuvaus;  // the maker's description, or the device's name
};

class SarjaLahde : public Lahde {
  Q_OBJECT

 public:
  SarjaLahde(const Lahdemaaritys& maaritys, QObject* parent = nullptr);
  ~SarjaLahde() override;

  void avaa() override;
  void sulje() override;

  // The serial ports of the machine now.
  static QList<Sarjaportti> Portit();

 private:
  void yrita() override;
  bool avaaPortti();
  void lue();
  void virhe(QSerialPort::SerialPortError virhe);

  QSerialPort portti_;
  bool auki_ = false;  // opened and not closed by the program
  QSerialPort::SerialPortError vika_ = QSerialPort::NoError;  // why it did not open
};

// Why a serial port failed, in Finnish.
QString SarjavirheSyy(QSerialPort::SerialPortError virhe);

}  // namespace lahteet
