/*
 * Reads a serial device and passes each batch of received bytes on with its receive time. Both the
 * first opening and the retries go through avaaPortti, which leaves the reason of a failure in
 * vika_; avaa then ends in Tila::Virhe, while yrita asks for another try. auki_ holds what the
 * program wants and portti_.isOpen() what the device allows, so while a lost device is waited for
 * auki_ is true and the port is closed.
 */
#include "lahteet/sarjalahde.h"

#include <QSerialPortInfo>

namespace lahteet {

SarjaLahde::SarjaLahde(const Lahdemaaritys& maaritys, QObject* parent) : Lahde(maaritys, parent) {
  connect(&portti_, &QSerialPort::readyRead, this, &SarjaLahde::lue);
  connect(&portti_, &QSerialPort::errorOccurred, this, &SarjaLahde::virhe);
}

// Signals are cut before portti_ is destroyed: closing it then cannot call lue or virhe on an
// object already half gone.
SarjaLahde::~SarjaLahde() {
  auki_ = false;
  portti_.disconnect(this);
}

QList<Sarjaportti> SarjaLahde::Portit() {
  QList<Sarjaportti> portit;
  for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) {
    const QString kuvaus = p.description().isEmpty() ? p.portName() : p.description();
    portit.push_back({p.systemLocation(), kuvaus});
  }
  return portit;
}

void SarjaLahde::avaa() {
  if (auki_) return;
  auki_ = true;
  asetaTila(Tila::Avataan, "Avataan sarjaporttia " + QString::fromStdString(maaritys().nimi));
  if (!avaaPortti()) {
    // Without this a later avaa would return at its first line and the user could not try again.
    auki_ = false;
    asetaTila(Tila::Virhe, "Sarjaporttia " + QString::fromStdString(maaritys().nimi) +
                               " ei voitu avata: " + SarjavirheSyy(vika_));
  }
}

void SarjaLahde::sulje() {
  // Cleared first, so an error raised by close() is ignored in virhe and a retry that still fires
  // stops in yrita.
  auki_ = false;
  peruUusinta();
  portti_.close();
  asetaTila(Tila::Suljettu, "Suljettu");
}

bool SarjaLahde::avaaPortti() {
  portti_.setPortName(QString::fromStdString(maaritys().nimi));
  if (!portti_.open(QIODevice::ReadOnly)) {
    // Copied before anything else touches the port, since the callers build their message from
    // vika_.
    vika_ = portti_.error();
    return false;
  }
  // The first refused setting ends the chain; the port is closed again, so it never stays open at
  // a wrong speed or format.
  if (!portti_.setBaudRate(maaritys().baudit) || !portti_.setDataBits(QSerialPort::Data8) ||
      !portti_.setParity(QSerialPort::NoParity) || !portti_.setStopBits(QSerialPort::OneStop) ||
      !portti_.setFlowControl(QSerialPort::NoFlowControl)) {
    vika_ = portti_.error();
    portti_.close();
    return false;
  }
  onnistui();
  asetaTila(Tila::Auki, "Sarjaportti " + QString::fromStdString(maaritys().nimi) + " auki, " +
                            QString::number(maaritys().baudit) + " baudia");
  return true;
}

void SarjaLahde::yrita() {
  if (!auki_) return;
  if (!avaaPortti()) {
    yritaUudelleen("Sarjaporttia " + QString::fromStdString(maaritys().nimi) +
                   " ei ole: " + SarjavirheSyy(vika_));
  }
}

void SarjaLahde::lue() {
  // virhe calls this too, perhaps with nothing buffered; no empty batch is sent.
  if (portti_.bytesAvailable() <= 0) return;
  const double aika = Vastaanottoaika();
  emit vastaanotettu(portti_.readAll(), aika);
}

void SarjaLahde::virhe(QSerialPort::SerialPortError virhe) {
  // A failed open also raises this signal, but the port is not open then and avaaPortti's caller
  // reports it. The same test drops further errors once the port is closed below, so one loss
  // starts one retry.
  if (virhe == QSerialPort::NoError || !auki_ || !portti_.isOpen()) return;
  // Read errors that leave the port working (a framing or parity fault, a timeout) pass.
  if (virhe != QSerialPort::ResourceError && virhe != QSerialPort::ReadError &&
      virhe != QSerialPort::PermissionError && virhe != QSerialPort::DeviceNotFoundError) {
    return;
  }
  // Bytes that arrived before the loss are taken out first, because close() discards the buffer.
  lue();
  portti_.close();
  yritaUudelleen("Sarjaportti " + QString::fromStdString(maaritys().nimi) +
                 " katosi: " + SarjavirheSyy(virhe));
}

QString SarjavirheSyy(QSerialPort::SerialPortError virhe) {
  switch (virhe) {
    case QSerialPort::DeviceNotFoundError:
      return "laitetta ei ole";
    case QSerialPort::PermissionError:
      return "ei käyttöoikeutta, tai laite on toisen ohjelman käytössä";
    case QSerialPort::OpenError:
      return "laite on jo auki";
    case QSerialPort::ResourceError:
      return "laite irrotettiin tai lakkasi toimimasta";
    case QSerialPort::ReadError:
      return "laitteelta ei voitu lukea";
    case QSerialPort::UnsupportedOperationError:
      return "laite ei tue näitä asetuksia";
    default:
      return "sarjaporttivirhe (" + QString::number(static_cast<int>(virhe)) + ")";
  }
}

}  // namespace lahteet
