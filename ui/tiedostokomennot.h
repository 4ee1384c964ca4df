// The main window's file commands, below the others in the "Ohjelma" menu: open and save a
// calculation, export the leg table (CSV), the dead-reckoning route (GPX) and the printout
// (PDF). A calculation is opened through the command runner (sheet::Komentaja), and saved
// from its recorder, which holds the session that built it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "sheet/komentaja.h"

class Dispatcher;
class QAction;
class QMenu;
class QWidget;

class Tiedostokomennot : public QObject {
  Q_OBJECT

 public:
  enum class Laji { Avaa, Tallenna, Csv, Gpx, Pdf, Instrumenttidata, Toisto };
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

  // Failures are shown through `ohjain`.
  Tiedostokomennot(QWidget* ikkuna, sheet::Komentaja& komentaja, Dispatcher& ohjain);
  ~Tiedostokomennot() override;

  // Adds a separator and the five commands to the menu, enabled as `tilat` says.
  void lisaaValikkoon(QMenu* ohjelma, const sheet::Kaytettavyys& tilat);
  // Enables the commands as `tilat` says (the window calls it after every command's notice).
  void naytaTilat(const sheet::Kaytettavyys& tilat);

  // Replaces the toolkit's file dialog (an empty chooser brings it back).
  void setValitsin(Valitsin valitsin) { valitsin_ = std::move(valitsin); }
  // The toolkit's own file dialog, modal over parent.
  static QString Tiedostodialogi(QWidget* parent, const Kysely& kysely);

  // Asks where "Tallenna instrumenttidata" writes: a path, or empty when cancelled.
  QString valitseInstrumenttidata() { return valitse(Laji::Instrumenttidata); }
  // Asks which file the instruments dialog replays: a path, or empty when cancelled.
  QString valitseToistettava() { return valitse(Laji::Toisto); }

  // Opens the file as "Avaa laskenta" does; its name becomes the calculation's when
  // `nimeksi`. Throws sheet::TiedostoVirhe naming the file.
  void avaaTiedosto(const QString& polku, bool nimeksi = true);

 private:
  void komento(QAction* a, const char* nimi, void (Tiedostokomennot::*f)());
  QString valitse(Laji laji);
  void Avaalaskenta1Click();
  void Tallennalaskenta1Click();
  void Vietaulukko1Click();
  void Viereitti1Click();
  void Tallennapdf1Click();

  QWidget* ikkuna_;
  sheet::Komentaja& komentaja_;
  Dispatcher& ohjain_;
  Valitsin valitsin_;
  QString kansio_;
  QString nimi_;  // the calculation's file name without its suffix, once known
  QPointer<QAction> tallenna_, csv_, gpx_, pdf_;
};
