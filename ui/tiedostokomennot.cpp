/*
 * Runs the file items of a menu: opening and saving a calculation and exporting it as CSV, GPX or
 * PDF. A triggered item goes through the dispatcher to its handler, which asks for a path with
 * valitse, stops if the answer is empty, and otherwise passes the path on to be read or written.
 * The last folder and the name of the calculation are kept between commands and fill in the next
 * question. Failures leave the handlers as exceptions.
 */
#include "ui/tiedostokomennot.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include "print/pdftuloste.h"
#include "sheet/tallenne.h"
#include "sheet/tiedosto.h"
#include "sheet/vienti.h"
#include "ui/dispatcher.h"

namespace {

// The path in the byte encoding the file system uses, for functions that take a std::string.
std::string Polku(const QString& polku) {
  return QFile::encodeName(polku).toStdString();
}

// After a dialog and the questions it asked: the window active again, with the focus where
// it was. A window manager does not always give the activation back to the window under a
// dialog that has gone (it may leave it with the gone dialog), and then the keyboard would
// go nowhere. The focus comes back to the control that had it, which is no move between
// controls: no exit or enter check runs.
void Palauta(QWidget* ikkuna, const QPointer<QWidget>& fokus) {
  if (!ikkuna || !ikkuna->isVisible()) return;
  ikkuna->raise();
  ikkuna->activateWindow();
  // The pointer is null if the control was destroyed while the dialog was open. A control in
  // another window is left alone, as is one that still has the focus.
  if (fokus && fokus->window() == ikkuna && QApplication::focusWidget() != fokus) {
    fokus->setFocus(Qt::ActiveWindowFocusReason);
  }
}

}  // namespace

Tiedostokomennot::Tiedostokomennot(QWidget* ikkuna, sheet::Komentaja& komentaja, Dispatcher& ohjain)
    : QObject(ikkuna), ikkuna_(ikkuna), komentaja_(komentaja), ohjain_(ohjain) {}

Tiedostokomennot::~Tiedostokomennot() = default;

// The name serves twice: "Avaalaskenta1" is the action's object name and, with "Click" added, the
// handler name given to the dispatcher.
void Tiedostokomennot::komento(QAction* a, const char* nimi, void (Tiedostokomennot::*f)()) {
  a->setObjectName(QString::fromLatin1(nimi));
  const QString kasittelija = QString::fromLatin1(nimi) + QStringLiteral("Click");
  connect(a, &QAction::triggered, this, [this, kasittelija, f] {
    ohjain_.run(Dispatcher::Handler{kasittelija, [this, f] { (this->*f)(); }});
  });
}

void Tiedostokomennot::lisaaValikkoon(QMenu* ohjelma, const sheet::Kaytettavyys& tilat) {
  ohjelma->addSeparator();
  QAction* avaa = ohjelma->addAction(QStringLiteral("&Avaa laskenta…"));
  avaa->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  komento(avaa, "Avaalaskenta1", &Tiedostokomennot::Avaalaskenta1Click);
  tallenna_ = ohjelma->addAction(QStringLiteral("&Tallenna laskenta…"));
  tallenna_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  komento(tallenna_, "Tallennalaskenta1", &Tiedostokomennot::Tallennalaskenta1Click);
  csv_ = ohjelma->addAction(QStringLiteral("Vie taulukko (&CSV)…"));
  komento(csv_, "Vietaulukko1", &Tiedostokomennot::Vietaulukko1Click);
  gpx_ = ohjelma->addAction(QStringLiteral("Vie reitti (&GPX)…"));
  komento(gpx_, "Viereitti1", &Tiedostokomennot::Viereitti1Click);
  pdf_ = ohjelma->addAction(QStringLiteral("Tallenna tuloste &PDF:ksi…"));
  komento(pdf_, "Tallennapdf1", &Tiedostokomennot::Tallennapdf1Click);
  // Comes last because naytaTilat skips an item that has no action yet. The open item is not among
  // those it sets, so it stays enabled.
  naytaTilat(tilat);
}

void Tiedostokomennot::naytaTilat(const sheet::Kaytettavyys& tilat) {
  if (tallenna_) tallenna_->setEnabled(tilat.tallenna);
  if (csv_) csv_->setEnabled(tilat.csv);
  if (gpx_) gpx_->setEnabled(tilat.gpx);
  if (pdf_) pdf_->setEnabled(tilat.pdf);
}

// Returns an empty string when the dialog is cancelled, which the handlers take as "do nothing".
QString Tiedostokomennot::Tiedostodialogi(QWidget* parent, const Kysely& k) {
  QFileDialog d(parent, k.otsikko, k.kansio, k.suodatin);
  d.setObjectName(QStringLiteral("Tiedostovalinta"));
  d.setAcceptMode(k.tallennus ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving must accept a name that does not exist yet; opening must not.
  d.setFileMode(k.tallennus ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Completes a name typed without a suffix: "reitti" becomes "reitti.ruvelo".
  if (!k.paate.isEmpty()) d.setDefaultSuffix(k.paate);
  if (k.tallennus && !k.ehdotus.isEmpty()) d.selectFile(k.ehdotus);
  if (d.exec() != QDialog::Accepted) return {};
  return d.selectedFiles().value(0);
}

QString Tiedostokomennot::valitse(Laji laji) {
  Kysely k;
  k.laji = laji;
  // The first dialog opens in the home folder, the later ones where the last file was.
  k.kansio = kansio_.isEmpty() ? QDir::homePath() : kansio_;
  k.tallennus = laji != Laji::Avaa && laji != Laji::Toisto;
  // After opening or saving "reitti.ruvelo", a CSV export suggests "reitti.csv"; before that,
  // "laskenta.csv".
  const QString nimi = nimi_.isEmpty() ? QStringLiteral("laskenta") : nimi_;
  switch (laji) {
    case Laji::Avaa:
      k.otsikko = QStringLiteral("Avaa laskenta");
      k.suodatin = QStringLiteral("RUVELO-laskennat (*.ruvelo);;Kaikki tiedostot (*)");
      break;
    case Laji::Tallenna:
      k.otsikko = QStringLiteral("Tallenna laskenta");
      k.suodatin = QStringLiteral("RUVELO-laskennat (*.ruvelo)");
      k.paate = QStringLiteral("ruvelo");
      break;
    case Laji::Csv:
      k.otsikko = QStringLiteral("Vie taulukko (CSV)");
      k.suodatin = QStringLiteral("CSV-taulukot (*.csv)");
      k.paate = QStringLiteral("csv");
      break;
    case Laji::Gpx:
      k.otsikko = QStringLiteral("Vie reitti (GPX)");
      k.suodatin = QStringLiteral("GPX-reitit (*.gpx)");
      k.paate = QStringLiteral("gpx");
      break;
    case Laji::Pdf:
      k.otsikko = QStringLiteral("Tallenna tuloste PDF:ksi");
      k.suodatin = QStringLiteral("PDF-tiedostot (*.pdf)");
      k.paate = QStringLiteral("pdf");
      break;
    case Laji::Instrumenttidata:
      k.otsikko = QStringLiteral("Tallenna instrumenttidata");
      k.suodatin = QStringLiteral("Instrumenttitallenteet (*.nmea);;Kaikki tiedostot (*)");
      k.paate = QStringLiteral("nmea");
      break;
    case Laji::Toisto:
      k.otsikko = QStringLiteral("Toistettava instrumenttitiedosto");
      k.suodatin = QStringLiteral(
          "Instrumenttitallenteet ja NMEA-lokit (*.nmea *.txt *.log);;Kaikki tiedostot (*)");
      break;
  }
  // Needs the suffix chosen in the switch, so each kind that saves must set one there.
  if (k.tallennus) k.ehdotus = nimi + u'.' + k.paate;
  // Taken before the dialog opens, since the dialog moves the focus to itself.
  const QPointer<QWidget> fokus = QApplication::focusWidget();
  const QString polku = valitsin_ ? valitsin_(ikkuna_, k) : Tiedostodialogi(ikkuna_, k);
  Palauta(ikkuna_, fokus);
  // A cancelled question keeps the old folder. A chosen path changes it at once, even if reading
  // or writing the file then fails.
  if (!polku.isEmpty()) kansio_ = QFileInfo(polku).absolutePath();
  return polku;
}

// Read errors pass through as they are, because the reading is outside the try block; only errors
// in the content get the path put in front of them. The name changes last, so a failed opening
// keeps the old one.
void Tiedostokomennot::avaaTiedosto(const QString& polku, bool nimeksi) {
  const std::string tavut = sheet::LueTiedosto(Polku(polku), sheet::kTallenneEnintaan);
  try {
    komentaja_.Avaa(tavut);
  } catch (const sheet::TallenneVirhe& e) {
    throw sheet::TiedostoVirhe("Laskentaa ei voitu avata tiedostosta \"" + polku.toStdString() +
                               "\": " + e.what());
  }
  // Only the last suffix goes: "a.b.ruvelo" gives "a.b".
  if (nimeksi) nimi_ = QFileInfo(polku).completeBaseName();
}

void Tiedostokomennot::Avaalaskenta1Click() {
  const QString polku = valitse(Laji::Avaa);
  if (polku.isEmpty()) return;
  avaaTiedosto(polku);
}

void Tiedostokomennot::Tallennalaskenta1Click() {
  const QString polku = valitse(Laji::Tallenna);
  if (polku.isEmpty()) return;
  // The saved form comes from the recorder, whereas the exports are made from the calculation
  // itself.
  sheet::KirjoitaAtomisesti(Polku(polku), sheet::KirjoitaTallenne(komentaja_.nauhuri().Tallenna()));
  // Reached only when the write has not thrown, so a failed save does not rename the calculation.
  nimi_ = QFileInfo(polku).completeBaseName();
}

void Tiedostokomennot::Vietaulukko1Click() {
  const QString polku = valitse(Laji::Csv);
  if (polku.isEmpty()) return;
  // The exports leave nimi_ alone: a table saved under another name does not change what the next
  // save suggests.
  sheet::KirjoitaAtomisesti(Polku(polku), sheet::LaskentaCsv(komentaja_.laskenta()));
}

void Tiedostokomennot::Viereitti1Click() {
  const QString polku = valitse(Laji::Gpx);
  if (polku.isEmpty()) return;
  sheet::KirjoitaAtomisesti(Polku(polku), sheet::ReittiGpx(komentaja_.laskenta()));
}

void Tiedostokomennot::Tallennapdf1Click() {
  const QString polku = valitse(Laji::Pdf);
  if (polku.isEmpty()) return;
  print::TallennaPdf(komentaja_.laskenta(), Polku(polku));
}
