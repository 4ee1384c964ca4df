// The live panel below the leg table, shown while an instrument source is open: the source
// and its state, the heading, the speed through the water, the running leg's time and
// distance, the live dead-reckoning position, the state of the data (stale data shown at
// once and announced to screen readers) and the button that closes the running leg.
#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>
#include <optional>

#include "instrumentit/etapinmuodostus.h"
#include "instrumentit/nayttotahti.h"
#include "lahteet/lahde.h"

class Ilmoittaja;
class Instrumenttiohjain;
class QLabel;
class QPushButton;

class Instrumenttipaneeli : public QFrame {
  Q_OBJECT

 public:
  // The panel's height at the scale 1.
  static constexpr int kKorkeus = 66;

  Instrumenttipaneeli(Instrumenttiohjain& ohjain, Ilmoittaja* ilmoittaja, double skaala,
                      QWidget* parent);

  // Shows the controller's values now.
  void paivita();

  // How long a burst of sentences is gathered before it is shown, when it comes within a
  // second of the last update (instrumentit::Nayttotahti).
  static constexpr double kKeruu = 0.025;

 private:
  // The controller's values changed: the source's state or stale data (or data fresh
  // again) shown at once; time passing at most once a second (instrumentit::Nayttotahti).
  void pyyda();
  // Data read: shown at once when the panel has not been updated for a second, else at the
  // beat of the bursts (instrumentit::Nayttotahti).
  void tieto();
  // The update due at `milloin` (the panel's clock, s), at once when it is due now.
  void ajoita(double milloin);
  QStringList tekstit() const;  // what the labels show
  // A leg from the instruments was entered: its time, distance and why it was closed (for
  // stale data, how long the data had been missing when it was closed; the time after that
  // belongs to no leg until the data comes back).
  void etappiAnnettu(const instrumentit::Muodostettu& e);
  double nyt() const { return static_cast<double>(kello_.nsecsElapsed()) / 1e9; }

  Instrumenttiohjain& ohjain_;
  Ilmoittaja* ilmoittaja_;
  QLabel* lahde_;
  QLabel* suunta_;
  QLabel* nopeus_;
  QLabel* etappi_;
  QLabel* paikka_;
  QLabel* data_;
  QLabel* edellinen_;  // the last leg entered from the instruments, and why it was closed
  QPushButton* paata_;
  bool vanha_ = false;
  std::optional<lahteet::Lahde::Tila> tila_;  // the source's state shown
  QElapsedTimer kello_;                       // the panel's clock
  instrumentit::Nayttotahti tahti_{1.0, kKeruu};
  QTimer viive_;                    // the values held back until their update is due
  std::optional<double> ajoitettu_;  // when viive_ is due
};
