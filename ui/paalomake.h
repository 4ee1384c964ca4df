// The main window: the departure and leg fields, the command buttons, the leg table, the
// status bar and the menu, bound to the calculation sheet.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <vector>

#include "ui/dispatcher.h"
#include "ui/ikkunanakyma.h"

namespace lahteet {
struct Lahdemaaritys;
}  // namespace lahteet

namespace sheet {
class Komentaja;
class Laskenta;
}  // namespace sheet

class AboutBox;
class Etappitaulukko;
class Havaintokomento;
class Ilmoittaja;
class Instrumenttiohjain;
class Instrumenttipaneeli;
class Ohjelomake;
class Reittikuva;
class Tiedostokomennot;
class Vahtipaneeli;
class QAction;
class QCloseEvent;
class QFont;
class QMenu;

class Paalomake : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the window with every control at its start state and runs the sheet's
  // FormCreate. Controls carry their names as object names.
  explicit Paalomake(QWidget* parent = nullptr);
  ~Paalomake() override;

  // The two windows of the "Info" menu.
  void liitaIkkunat(AboutBox* about, Ohjelomake* ohjeet);

  sheet::Laskenta& laskenta() { return *laskenta_; }
  Dispatcher& ohjain() { return *ohjain_; }
  // The command runner every command of the sheet goes through, with its recorder.
  sheet::Komentaja& komentaja() { return *komentaja_; }
  // The file commands of the "Ohjelma" menu.
  Tiedostokomennot& tiedostot() { return *tiedostot_; }
  // The route plot window, once opened from the menu (else nullptr).
  Reittikuva* reittikuva() const;
  // The scale of the layout: the form font's height over 13 pixels.
  double skaala() const { return skaala_; }
  // The ship's instruments: the source, the legs formed from it.
  Instrumenttiohjain& instrumentit() { return *instrumentit_; }
  // Opens the instrument source and shows the live panel below the leg table; a source that
  // cannot be opened is reported in the error box and the window goes on without it.
  // True when it opened.
  bool avaaInstrumentit(const lahteet::Lahdemaaritys& maaritys);
  // The same, throwing nav::Exception (or sheet::TiedostoVirhe) with the reason instead of
  // the error box; with `tallenne`, "Tallenna instrumenttidata" into that file is begun
  // before the source opens, so that it holds the source's data from the first line. The
  // source's text is kept in the settings.
  void avaaLahde(const lahteet::Lahdemaaritys& maaritys, const QString& tallenne = {});
  // The live panel, while a source is open (else nullptr).
  Instrumenttipaneeli* instrumenttipaneeli() const { return instrumenttipaneeli_; }
  // The satellite watch's panel below the live panel, while a source is open (else nullptr).
  Vahtipaneeli* vahtipaneeli() const { return vahtipaneeli_; }

  // What screen readers were last told after a command (nothing of it is shown).
  const Ilmoittaja& ilmoittaja() const { return *ilmoittaja_; }

 signals:
  // The window was closed, by any means: the program ends.
  void suljettu();

 protected:
  bool event(QEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  // The menu's commands, as the window is built.
  struct Valikko {
    QMenu* ohjelma = nullptr;
    QAction* sulje = nullptr;
    QAction* tulosta = nullptr;
    QAction* ohjeet = nullptr;
    QAction* tiedot = nullptr;
    QAction* reittikuva = nullptr;
    QAction* instrumentit = nullptr;
  };

  int S(int px) const;
  // Builds the window in steps: the panel with its frames and labels, the controls from
  // their table (in tab order), the leg table, the status bar, the menu; then binds them to
  // the sheet through the command runner, wires the events and sizes the window.
  void rakenna();
  QWidget* rakennaPaneeli(QWidget* keskusta, const QFont& fontti);
  std::vector<QWidget*> rakennaOhjaimet(QWidget* paneeli);
  Etappitaulukko* rakennaTaulukko(QWidget* keskusta, const QFont& fontti);
  void rakennaTilarivi();
  Valikko rakennaValikko();
  void sidoLaskentaan(Etappitaulukko* taulukko, Valikko& valikko);
  void sidoTapahtumat(const std::vector<QWidget*>& ohjaimet, Etappitaulukko* taulukko,
                      const Valikko& valikko);
  void sijoita();
  // The menu commands enabled as the runner says, after each of its notices.
  void paivitaValikot();
  void Sulje1Click();
  void Tulostalaskenta1Click();
  void Ohjeet1Click();
  void Tiedot1Click();
  void Reittikuva1Click();
  // "Tallenna instrumenttidata…" begins the recording; while it runs the same item ends it.
  // The satellite watch's alarm shown on the route plot's banner too (once both exist).
  void kytkeHalytysKuvaan();
  void Tallennainstrumenttidata1Click();
  // "Instrumentit…": the instruments dialog.
  void Instrumentit1Click();

  double skaala_ = 1.0;
  bool aktivoitu_ = false;
  QWidget* ensimmainen_ = nullptr;  // Lahtolatias, which has the focus first
  QPointer<AboutBox> about_;
  QPointer<Ohjelomake> ohjeet_;
  QPointer<Reittikuva> reittikuva_;
  IkkunaNakyma::Ohjaimet ohjaimet_;
  std::unique_ptr<IkkunaNakyma> nakyma_;
  std::unique_ptr<sheet::Laskenta> laskenta_;
  std::unique_ptr<sheet::Komentaja> komentaja_;  // goes before the sheet, after the dispatcher
  std::unique_ptr<Dispatcher> ohjain_;
  Tiedostokomennot* tiedostot_ = nullptr;               // a child of the window
  Havaintokomento* havainto_ = nullptr;                 // a child of the window
  Ilmoittaja* ilmoittaja_ = nullptr;                    // a child of the status bar
  Instrumenttiohjain* instrumentit_ = nullptr;          // a child of the window
  Instrumenttipaneeli* instrumenttipaneeli_ = nullptr;  // made when a source is opened
  Vahtipaneeli* vahtipaneeli_ = nullptr;                // likewise, below it
  QAction* instrumenttidata_ = nullptr;  // "Tallenna instrumenttidata…", once a source opened
};
