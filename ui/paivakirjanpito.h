// The window's side of the calculation's journal (journal/): every recorded command is
// written to the journal before the next event is taken; after the first frame the
// program looks for a calculation an earlier run left interrupted and asks whether to
// restore it; a clean end keeps the calculation among the previous ones (the last ten),
// which "Avaa edellinen laskenta…" in the "Ohjelma" menu lists and opens. A journal that cannot be
// written is said once in the status bar, beside the sheet's own text, and the work goes on.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <string>

#include "journal/paivakirja.h"

class Paalomake;
class QAction;
class QLabel;

class Paivakirjanpito : public QObject {
  Q_OBJECT

 public:
  // Binds the journal in `kansio` to the window, which has been shown. Nothing is read or
  // written before the first frame and the first command.
  Paivakirjanpito(Paalomake& ikkuna, std::string kansio);
  ~Paivakirjanpito() override;

  // The text of the notice in the status bar, empty when there is none.
  QString ilmoitus() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void kirjaa();
  void etsi();
  void lopeta();
  void avaaEdellinen();
  void ilmoita(const QString& teksti);
  void paivitaEdellinen();

  Paalomake& ikkuna_;
  journal::Paivakirja paivakirja_;
  QPointer<QAction> edellinen_;
  QPointer<QLabel> ilmoitus_;
  bool kirjoitusvirhe_ = false;  // the last write failed and has been told
  bool nahty_ = false;           // the first frame has been shown
  bool lopetettu_ = false;
};
