// The satellite watch's part of the live panel, below it while an instrument source is open:
// the alarm strip (the active alarms in red, white on red until acknowledged), the latest
// satellite position, the current it implies and its distance from the dead reckoning
// since the watch's reference, "Kuittaa" (F9) that acknowledges the
// alarms, "Ota satelliittipaikka havainnoksi" that takes the satellite position as a fix of
// the last calculated row (asking once more while an alarm is active), and the list of the
// alarms raised with their times and states. Every alarm raised is announced to screen
// readers and sounded once; an alarm cleared and the acknowledgement are announced.
#pragma once

#include <QFrame>
#include <QString>
#include <array>

#include "instrumentit/satelliittivahti.h"

class Ilmoittaja;
class Instrumenttiohjain;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class Vahtipaneeli : public QFrame {
  Q_OBJECT

 public:
  // The panel's height at the scale 1.
  static constexpr int kKorkeus = 144;
  // The most alarms the list keeps (the oldest go first).
  static constexpr int kListanPituus = 200;

  Vahtipaneeli(Instrumenttiohjain& ohjain, Ilmoittaja* ilmoittaja, double skaala, QWidget* parent);

  // Shows the watch's state now.
  void paivita();
  // "Ota satelliittipaikka havainnoksi", as the button runs it.
  void otaHavainnoksi();
  // The newest active alarm's text, with how many others are on; empty when none is.
  const QString& halytys() const { return aktiivinen_; }

 signals:
  // The active alarms changed (for the route plot's banner): their texts, empty for none.
  void halytysMuuttui(const QString& teksti);

 private:
  void tapahtui(const instrumentit::Halytystapahtuma& e);
  void kuitattiin();
  // The list's row of the alarm of `laji` raised last while it is still active, if any.
  QTreeWidgetItem* aktiivinenRivi(instrumentit::Halytyslaji laji) const;
  // The texts of the active alarms, the newest raised first.
  QStringList aktiiviset(const instrumentit::Satelliittivahti::Tila& s) const;

  Instrumenttiohjain& ohjain_;
  Ilmoittaja* ilmoittaja_;
  QLabel* halytys_;
  QLabel* paikka_;
  QLabel* arvio_;
  QPushButton* kuittaa_;
  QPushButton* ota_;
  QTreeWidget* lista_;
  // Each kind's text as it was last raised (with its figures).
  std::array<QString, instrumentit::kHalytyslajeja> tekstit_;
  // When each kind was last raised (the source's clock).
  std::array<double, instrumentit::kHalytyslajeja> nostettu_{};
  QString aktiivinen_;
};
