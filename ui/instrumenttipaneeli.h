// The live panel below the leg table, shown while an instrument source is open: the source
// and its state, the heading, the speed through the water, the running leg's time and
// distance, the live dead-reckoning position, the state of the data (stale data shown at
// once and announced to screen readers) and the button that closes the running leg.
#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>

class Ilmoittaja;
class Instrumenttiohjain;
class QLabel;
class QPushButton;

class Instrumenttipaneeli : public QFrame {
  Q_OBJECT

 public:
  // The panel's height at the scale 1.
  static constexpr int kKorkeus = 46;

  Instrumenttipaneeli(Instrumenttiohjain& ohjain, Ilmoittaja* ilmoittaja, double skaala,
                      QWidget* parent);

  // Shows the controller's values now.
  void paivita();

 private:
  // The controller's values changed: shown at most once a second, except stale data
  // (or data fresh again), shown at once.
  void pyyda();

  Instrumenttiohjain& ohjain_;
  Ilmoittaja* ilmoittaja_;
  QLabel* lahde_;
  QLabel* suunta_;
  QLabel* nopeus_;
  QLabel* etappi_;
  QLabel* paikka_;
  QLabel* data_;
  QPushButton* paata_;
  bool vanha_ = false;
  QElapsedTimer naytetty_;  // since the values were last shown
  QTimer viive_;            // the values held back until a second has passed
};
