// The route plot window ("Reittikuva"): the dead reckoning drawn on a Mercator plotting
// sheet, kept up to date with the calculation sheet after every command. The geometry is
// the plot library's (plot/); this file paints it, handles the mouse and keys (zoom, pan,
// tooltips, selecting a row), shows the information panel and saves the view as an image.
#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "plot/elava.h"
#include "plot/merkatori.h"
#include "plot/piirros.h"
#include "plot/reitti.h"
#include "ui/tiedostokomennot.h"

namespace sheet {
class Komentaja;
class Laskenta;
}  // namespace sheet

class Dispatcher;
class EtappiMalli;
class Instrumenttiohjain;
class QAbstractItemView;
class QLabel;
class QPainter;
class QPushButton;

// The plot's font: the application's, fixed in pixels, so that the window and the images
// (whatever their resolution) write the texts at the size their boxes were placed for.
QFont Reittifontti();
// Its measures for the placement of the texts (plot/sijoittelu.h).
plot::Mitat Reittimitat(const QFont& fontti);

// Paints a frame's drawing list in `fontti` (the one its texts were placed for); the same
// code draws the window and the saved images.
void PiirraReittikuva(QPainter& p, const plot::Piirros& piirros, double leveys, double korkeus,
                      const QFont& fontti = Reittifontti());

// The plotting sheet itself.
class Reittipohja : public QWidget {
  Q_OBJECT

 public:
  Reittipohja(const sheet::Laskenta& laskenta, QWidget* parent = nullptr);

  // The route read again from the sheet (at once, when the drawing is next needed).
  void vanhentunut();
  const plot::Reitti& reitti();
  const plot::Kehys& kehys() const { return kehys_; }
  // The drawing list of the frame as it is painted now.
  plot::Piirros piirros();
  const QFont& fontti() const { return fontti_; }
  // The panel's line on the row numbers thinned in the frame last drawn, or empty.
  const std::string& harvennus() const { return harvennus_; }

  void sovita();
  void zoomaa(double kerroin);
  void zoomaa(double kerroin, QPointF kohta);
  void siirra(double dx, double dy);
  void korosta(int rivi);
  int korostettu() const { return korostettu_; }
  // The text the tooltip shows for the point at `kohta`, or an empty text.
  QString vihje(QPointF kohta);

  // What the instruments add (plot/elava.h), asked again at every elavaMuuttui(); without
  // it nothing is added and the plot is as it always was.
  void asetaElava(std::function<plot::Elava()> lahde);
  void elavaMuuttui();
  const plot::Elava& elava() const { return elava_; }
  // The watch's alarm in a red banner, the latest satellite position ringed; empty: none.
  void asetaHalytys(const QString& teksti);
  // The view is fitted (Home, "Sovita reitti", the first opening) and follows the route and
  // the live position; zooming or panning leaves it where the navigator put it.
  bool sovitettuna() const { return sovitettuna_; }

  // Draws the frame into a file: PNG, SVG or PDF by the suffix. Written atomically and
  // checked; throws sheet::TiedostoVirhe.
  void tallenna(const QString& polku);

 signals:
  // A position was clicked: its row (0 the departure).
  void riviValittu(int rivi);
  void reittiPaivitetty();
  // The row numbers' thinning changed with the zoom.
  void harvennusMuuttui();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void paivita();
  void mitoita();

  const sheet::Laskenta& laskenta_;
  QFont fontti_;
  plot::Mitat mitat_;
  std::string harvennus_;
  plot::Reitti reitti_;
  plot::Kehys kehys_;
  bool vanha_ = true;
  bool sovitettu_ = false;  // framed since the departure was accepted
  bool sovitettuna_ = false;
  std::function<plot::Elava()> elavaLahde_;
  plot::Elava elava_;
  int korostettu_ = -1;
  QPointF painettu_, edellinen_;
  bool vedetaan_ = false, painettuna_ = false;
};

class Reittikuva : public QWidget {
  Q_OBJECT

 public:
  // Follows `laskenta` through its table's model and the notices of the command runner
  // `komentaja`; a click on a position selects its row in `taulukko`, whose current row is
  // highlighted. Failures (of saving an image) are shown through `ohjain`.
  Reittikuva(const sheet::Laskenta& laskenta, EtappiMalli* malli, QAbstractItemView* taulukko,
             sheet::Komentaja* komentaja, Dispatcher& ohjain, QWidget* parent = nullptr);
  // Remembers where the window is, when it is open.
  ~Reittikuva() override;

  Reittipohja* pohja() const { return pohja_; }
  QLabel* tiedot() const { return tiedot_; }

  // Opens the window: the first time framed on the route, without taking the focus from
  // the main window, where the navigator last put it (while that is on a screen) or else
  // beside the main window (plot/ikkunapaikka.h); when it is already open, it is raised
  // and activated. Closing it remembers its place.
  void avaa();
  // "Tallenna kuva…" through the toolkit's file dialog (or the chooser given here).
  void tallennaKuva();
  void setValitsin(Tiedostokomennot::Valitsin v) { valitsin_ = std::move(v); }

  // Follows the instruments: the running leg to the live position and the satellite track,
  // repainted at most once a second as the controller's values change.
  void seuraa(const Instrumenttiohjain& instrumentit);
  // The satellite watch's alarm: a clear red banner with `teksti` on the plot and the
  // latest satellite position marked; an empty text takes it away.
  void asetaHalytys(const QString& teksti);

 protected:
  void hideEvent(QHideEvent* e) override;

 private:
  void paivitaTiedot();
  void laskentaMuuttui();
  void sijoita();
  void muista();

  Reittipohja* pohja_;
  QLabel* tiedot_;
  QPointer<QAbstractItemView> taulukko_;
  Dispatcher& ohjain_;
  Tiedostokomennot::Valitsin valitsin_;
  QString kansio_;
  bool sijoitettu_ = false;  // placed at the first opening
  QPointer<const Instrumenttiohjain> instrumentit_;
  QElapsedTimer naytetty_;  // since the live things were last shown
  QTimer viive_;
  void elavaMuuttui();
};

// Where the plot window's place is kept between sessions: the program's settings
// (QSettings "ruvelo"), group "Reittikuva".
inline constexpr const char* kReittikuvanPaikka = "Reittikuva/paikka";
