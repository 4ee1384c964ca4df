// "Avaa edellinen laskenta…": the list of the previous calculations (journal/edelliset.h),
// newest first, each with the time it was closed, its departure and the number of its
// legs. Arrows choose, Enter (or a double click, or "Avaa") opens, Esc cancels.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class QListWidget;
class QPushButton;

class EdellisetIkkuna : public QDialog {
  Q_OBJECT

 public:
  // One line of the list.
  struct Rivi {
    QString polku;
    QString aika;   // "16.12.2026 klo 21.59"
    QString lahto;  // "N59°55,0' E24°20,0'", empty without a departure
    int etappeja = 0;
    QString virhe;  // why it cannot be opened, empty when it can
  };

  EdellisetIkkuna(const std::vector<Rivi>& rivit, QWidget* parent);

  // The text of a line as the list shows it.
  static QString Teksti(const Rivi& r);

  // The chosen calculation's path once the dialog was accepted, else empty.
  QString valittu() const;

 private:
  std::vector<Rivi> rivit_;
  QListWidget* lista_;
  QPushButton* avaa_;
};
