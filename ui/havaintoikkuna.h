// The fix: the "Ohjelma" menu's "Havaittu paikka…" command and its window. The navigator
// types an observed position as the departure is typed, picks the calculated leg row it
// belongs to, and, once every field is typed and both hemispheres picked, reads at once the
// estimated position, the distance and direction to the fix, the time run since the departure or
// the previous fix, and the current that explains the difference. "Kirjaa havainto" keeps the fix
// with its row, the reckoning continuing from it when "Jatka laskentaa havaitusta paikasta" is
// checked (as it is at first); "Käytä virtaa" keeps it and puts the current's set and rate into the
// main window's current fields as if typed there (their exit checks run). A field out of its range
// is refused with the error box naming it and keeps the focus with what was typed
// (sheet/havainto.h). A row that has a fix shows it; keeping another one for it asks first, and
// "Poista havainto" takes it away. Closing the window changes nothing.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

class Dispatcher;
class MaskEdit;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
namespace sheet {
struct Havainto;
class Komentaja;
class Laskenta;
struct Kaytettavyys;
}  // namespace sheet

class Havaintoikkuna : public QDialog {
  Q_OBJECT

 public:
  // `laskenta` is the main window's sheet; its rows are read, never changed here.
  Havaintoikkuna(const sheet::Laskenta& laskenta, QWidget* parent);

  // The texts of the form: the row's number and the six fields.
  std::vector<std::string> tekstit() const;
  // The texts of the fix to record: the form's, with the choice of "Jatka laskentaa
  // havaitusta paikasta" (sheet::KirjattavatTekstit).
  std::vector<std::string> kirjattavat() const;
  // What the window asks to be done, once closed with accept().
  bool kaytaVirtaa() const { return kaytaVirtaa_; }
  // The set and rate field texts for the main window ("Käytä virtaa" only).
  const std::string& virsuteksti() const { return virsu_; }
  const std::string& virnoteksti() const { return virno_; }

  // Runs a handler of the window (a field's exit check, a button's command) and shows its
  // failure in the error box; true when it did not fail. Set by the command.
  using Ajo = std::function<bool(const QString& nimi, const std::function<void()>& f)>;
  void setAjo(Ajo ajo) { ajo_ = std::move(ajo); }
  // Keeps the fix and, with `kayta`, carries the current into the main window. Set by the
  // command; the window closes when it does not fail.
  using Toteutus = std::function<void(const Havaintoikkuna& ikkuna, bool kayta)>;
  void setToteutus(Toteutus t) { toteutus_ = std::move(t); }
  // Takes the fix of the row (its number) away. Set by the command; the window closes when
  // it does not fail.
  using Poisto = std::function<void(const std::string& rivi)>;
  void setPoisto(Poisto p) { poisto_ = std::move(p); }
  // With the instruments: a fix for the last row is taken now and closes the running leg,
  // going to the new row (no question about the last row's own fix). `uusiRivi` tells
  // whether it would; the window says so below the position.
  void setUusiRivi(std::function<bool()> uusiRivi);
  // The row picked is the last calculated one: the fix is taken now.
  bool viimeinenRivi() const;

 private:
  void paivita();
  bool aja(const QString& nimi, const std::function<void()>& f);
  void toteuta(bool kayta);
  void poista();
  // The kept fix of the row picked, if it has one.
  const sheet::Havainto* rivinHavainto() const;
  // Shows the kept fix of the row picked in the fields, if it has one.
  void naytaHavainto();
  // Asks whether the row's fix is replaced; true for "Kyllä".
  bool korvataanko();

  const sheet::Laskenta& laskenta_;
  QComboBox* rivi_ = nullptr;
  MaskEdit *latias_ = nullptr, *latimin_ = nullptr, *lonas_ = nullptr, *lonmin_ = nullptr;
  QComboBox *latiBox_ = nullptr, *longiBox_ = nullptr;
  QCheckBox* jatka_ = nullptr;  // the reckoning continues from the fix
  QLabel *arvio_ = nullptr, *ero_ = nullptr, *aika_ = nullptr, *virta_ = nullptr;
  QPushButton *kirjaa_ = nullptr, *kayta_ = nullptr, *poista_ = nullptr;
  bool kaytaVirtaa_ = false;
  std::string virsu_, virno_;
  Ajo ajo_;
  Toteutus toteutus_;
  Poisto poisto_;
  std::function<bool()> uusiRivi_;
  QLabel* etappi_ = nullptr;  // with the instruments: the running leg will be closed
};

// The menu command: enabled while the table has a calculated leg row; opens the window
// modally and carries out what it was closed with, through the command runner.
class Havaintokomento : public QObject {
  Q_OBJECT

 public:
  Havaintokomento(QWidget* ikkuna, sheet::Komentaja& komentaja, Dispatcher& ohjain);
  // Adds a separator and "&Havaittu paikka…" at the end of the menu, enabled as `tilat` says.
  void lisaaValikkoon(QMenu* ohjelma, const sheet::Kaytettavyys& tilat);
  // Enables the command as `tilat` says (the window calls it after every command's notice).
  void naytaTila(const sheet::Kaytettavyys& tilat);
  QAction* toiminto() const { return toiminto_; }
  // With the instruments (ui/instrumenttiohjain.h): whether a fix taken now closes the
  // running leg, and closing it (true when a leg was entered). A fix kept for the last row
  // is then kept for the row of the leg just closed.
  void setEtapinPaatos(std::function<bool()> paattaisi, std::function<bool()> paata) {
    paattaisi_ = std::move(paattaisi);
    paata_ = std::move(paata);
  }

 private:
  void Havaittupaikka1Click();

  QWidget* ikkuna_;
  sheet::Komentaja& komentaja_;
  Dispatcher& ohjain_;
  QPointer<QAction> toiminto_;
  std::function<bool()> paattaisi_, paata_;
};
