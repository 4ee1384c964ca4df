// The "Ohjelma" menu's "Instrumentit…": the instruments dialog. The source (its kind from a
// table: a serial port, UDP, TCP, a file replayed, a Signal K server with its optional
// access token; each kind a page of its own fields) is
// typed and opened or closed, its state shown, optionally with a recording of its data begun
// before the first line; the counters of the sentences read, per type, refreshed once a
// second; the navigator's own values for the legs (deviation and variation where the heading
// sensor gives none; leeway and the current shown as the main window last set them) and the
// leg-closing settings. A wrong value is told in the dialog, which stays open with what was
// typed. The choices are kept in the user's settings (QSettings "ruvelo") and given to the
// leg former at start-up; no source opens by itself.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <string>
#include <vector>

#include "instrumentit/kasiasetukset.h"
#include "instrumentit/satelliittivahti.h"
#include "instrumentit/nmea.h"
#include "lahteet/lahdemaaritys.h"

class Paalomake;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

// The keys of the user's settings.
inline constexpr const char* kAsetusLahde = "Instrumentit/lahde";  // the last source's text
inline constexpr const char* kAsetusEksyma = "Instrumentit/eksyma";
inline constexpr const char* kAsetusEranto = "Instrumentit/eranto";
inline constexpr const char* kAsetusKaantokulma = "Instrumentit/kaantokulma";  // °
inline constexpr const char* kAsetusKaantoaika = "Instrumentit/kaantoaika";    // s
inline constexpr const char* kAsetusVali = "Instrumentit/vali";                // min
inline constexpr const char* kAsetusPitoaika = "Instrumentit/pitoaika";        // s
inline constexpr const char* kAsetusHalytysvirta = "Instrumentit/halytysvirta";  // 0,1 kn

// What the settings keep for the instruments. A value that does not read (a corrupt or
// hand-edited file) is its default; the source text "udp:10110" when none reads.
struct Instrumenttiasetukset {
  std::string lahde = "udp:10110";
  int eksyma = instrumentit::kEksymaRaja.oletus;
  int eranto = instrumentit::kErantoRaja.oletus;
  int halytysvirta = instrumentit::kHalytysvirtaRaja.oletus;  // tenths of a knot
  instrumentit::Paattamisarvot paattaminen;
};
Instrumenttiasetukset LueInstrumenttiasetukset();
// The satellite watch's settings with the navigator's maximum current (tenths of a knot).
instrumentit::Vahtiasetukset Vahtiasetuksiksi(int halytysvirta, instrumentit::Vahtiasetukset pohja);
// The navigator's values and the closing settings (not the source).
void TallennaInstrumenttiarvot(const Instrumenttiasetukset& a);
// The source's text, as LahdeTeksti writes it.
void TallennaInstrumenttilahde(const lahteet::Lahdemaaritys& m);

// The counters of the sentences read, one row per type (instrumentit::SentenceType, the
// last "Muut"): received, used, dropped for the checksum, dropped as malformed.
class Laskurimalli : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit Laskurimalli(QObject* parent = nullptr);
  // Takes the reader's counters now; the rows whose figures changed are announced.
  void paivita(const instrumentit::Reader& lukija);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

 private:
  std::array<instrumentit::Counters, instrumentit::kSentenceTypes> laskurit_{};
};

// One kind of source: its fields, the source text made of them, and them filled from a
// source of that kind.
class Lahdesivu : public QWidget {
 public:
  using QWidget::QWidget;
  // The text as typed, for lahteet::LueLahde ("udp:" and the port typed).
  virtual std::string teksti() const = 0;
  virtual void nayta(const lahteet::Lahdemaaritys& m) = 0;
  // The page's controls in tab order.
  virtual QList<QWidget*> ohjaimet() const = 0;
  // Keeps what the page holds besides the source text (the kind chosen, at "Avaa lähde" or
  // OK); the Finnish reason when it could not, or empty.
  virtual QString tallennaMuut() { return {}; }
};

class Instrumenttidialogi : public QDialog {
  Q_OBJECT

 public:
  // The dialog of the main window `ikkuna`, filled from the settings and the source open now.
  explicit Instrumenttidialogi(Paalomake& ikkuna);
  ~Instrumenttidialogi() override;

  // The source as typed; throws lahteet::LahdeVirhe with the Finnish reason.
  lahteet::Lahdemaaritys maaritys() const;
  // "Avaa lähde": the values taken into use, the recording begun when chosen, then the
  // source opened. False with the reason shown in the dialog.
  bool avaaLahde();
  // "Sulje lähde".
  void suljeLahde();
  // The navigator's values and the closing settings checked, given to the leg former and
  // kept in the settings. False with the reason shown in the dialog (nothing changed).
  bool otaArvotKayttoon();
  // The reason shown, or empty.
  QString virhe() const;

 protected:
  void done(int r) override;

 private:
  void rakenna();
  void lajiValittu(int i);
  void naytaVirhe(const QString& teksti);
  bool tallennaSivunMuut();
  void paivitaTila();
  void tallennusValittu(bool valittu);
  QString valitseToistettava();

  Paalomake& ikkuna_;
  QComboBox* laji_ = nullptr;
  QStackedWidget* sivut_ = nullptr;
  std::vector<Lahdesivu*> lajisivut_;
  QCheckBox* tallenna_ = nullptr;
  QString tallennePolku_;
  QPushButton* avaa_ = nullptr;
  QPushButton* sulje_ = nullptr;
  QLabel* tila_ = nullptr;
  QLabel* virhe_ = nullptr;
  Laskurimalli* malli_ = nullptr;
  QTableView* taulukko_ = nullptr;
  QLineEdit* eksyma_ = nullptr;
  QLineEdit* eranto_ = nullptr;
  QLineEdit* halytysvirta_ = nullptr;  // the satellite watch's maximum current (kn)
  QLabel* sortoVirta_ = nullptr;
  QLineEdit* kaantoKulma_ = nullptr;
  QLineEdit* kaantoAika_ = nullptr;
  QLineEdit* vali_ = nullptr;
  QLineEdit* pitoaika_ = nullptr;
  QDialogButtonBox* napit_ = nullptr;
  QTimer ajastin_;
};
