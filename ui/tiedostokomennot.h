// The main window's file commands, below the others in the "Ohjelma" menu: open and save a
// calculation, export the leg table (CSV), the dead-reckoning route (GPX) and the printout
// (PDF). Every command of the sheet runs through this object's recorder, so that a saved
// calculation holds the session that built it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "sheet/nauhuri.h"

class Dispatcher;
class QAction;
class QMenu;
class QWidget;

class Tiedostokomennot : public QObject {
  Q_OBJECT

 public:
  enum class Laji { Avaa, Tallenna, Csv, Gpx, Pdf };
  // What a file dialog asks for.
  struct Kysely {
    Laji laji = Laji::Avaa;
    bool tallennus = false;  // a file to write (the dialog asks before overwriting)
    QString otsikko;         // caption
    QString kansio;          // folder the dialog opens in
    QString ehdotus;         // file name offered when saving
    QString suodatin;        // name filters
    QString paate;           // suffix added to a name typed without one
  };
  // Chooses a file: its path, or an empty text when the user cancelled.
  using Valitsin = std::function<QString(QWidget* parent, const Kysely& kysely)>;

  // `nakyma` is the view of `laskenta`; failures are shown through `ohjain`.
  Tiedostokomennot(QWidget* ikkuna, sheet::Laskenta& laskenta, sheet::View& nakyma,
                   Dispatcher& ohjain);
  ~Tiedostokomennot() override;

  // Runs a command of the sheet, recorded, and updates the file commands' states; a failure
  // is passed on.
  void aja(void (sheet::Laskenta::*komento)());
  // Keeps a fix (sheet::Laskenta::KirjaaHavainto), recorded, likewise.
  void ajaHavainto(const std::vector<std::string>& tekstit);

  // Adds a separator and the five commands to the menu, below the print command, whose
  // enabled state the PDF command follows.
  void lisaaValikkoon(QMenu* ohjelma, QAction* tulosta);

  // Replaces the toolkit's file dialog (an empty chooser brings it back).
  void setValitsin(Valitsin valitsin) { valitsin_ = std::move(valitsin); }
  // The toolkit's own file dialog, modal over parent.
  static QString Tiedostodialogi(QWidget* parent, const Kysely& kysely);

  const sheet::Nauhuri& nauhuri() const { return nauhuri_; }
  // Called after every recorded command and every opened calculation (the journal);
  // it must not throw.
  void kuuntele(std::function<void()> kuuntelija) {
    nauhuri_.AsetaKuuntelija(std::move(kuuntelija));
  }

  // Opens a saved calculation's text in place of the current one, as "Avaa laskenta" does:
  // on sheet::TallenneVirhe nothing is changed and the error is passed on.
  void avaa(std::string_view tavut);
  // Opens the file as "Avaa laskenta" does; its name becomes the calculation's when
  // `nimeksi`. Throws sheet::TiedostoVirhe naming the file.
  void avaaTiedosto(const QString& polku, bool nimeksi = true);

 signals:
  // After every command of the sheet and every opened calculation: the calculation may have
  // changed, and with it what other commands can do.
  void tilatPaivitetty();
  // After every command of the sheet, failed ones too, and after opening a file.
  void laskentaMuuttui();
  // A calculation was opened from a file.
  void laskentaAvattu();

 private:
  void paivitaTilat();
  void komento(QAction* a, const char* nimi, void (Tiedostokomennot::*f)());
  QString valitse(Laji laji);
  void Avaalaskenta1Click();
  void Tallennalaskenta1Click();
  void Vietaulukko1Click();
  void Viereitti1Click();
  void Tallennapdf1Click();

  QWidget* ikkuna_;
  sheet::Laskenta& laskenta_;
  sheet::View& nakyma_;
  Dispatcher& ohjain_;
  sheet::Nauhuri nauhuri_;
  Valitsin valitsin_;
  QString kansio_;
  QString nimi_;  // the calculation's file name without its suffix, once known
  QPointer<QAction> tallenna_, csv_, gpx_;
};
