#include "ui/saavutettavuus.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QWidget>

namespace {

// The read-only speed field: its text can be read, selected and copied but
// not edited, so it is offered as read-only text without the editable-text interface.
class LukukenttaSaavutettava : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit LukukenttaSaavutettava(QLineEdit* kentta)
      : QAccessibleWidget(kentta, QAccessible::StaticText) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.editable = false;
    s.selectableText = true;
    return s;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return kentta()->text();
    return QAccessibleWidget::text(t);
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // The text, its cursor and selection.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !kentta()->hasSelectedText()) return;
    *startOffset = kentta()->selectionStart();
    *endOffset = *startOffset + int(kentta()->selectedText().size());
  }
  int selectionCount() const override { return kentta()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) kentta()->deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex == 0) kentta()->setSelection(startOffset, endOffset - startOffset);
  }
  int cursorPosition() const override { return kentta()->cursorPosition(); }
  void setCursorPosition(int position) override { kentta()->setCursorPosition(position); }
  QString text(int startOffset, int endOffset) const override {
    if (startOffset > endOffset) return {};
    return kentta()->text().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return int(kentta()->text().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint& point) const override {
    return kentta()->cursorPositionAt(kentta()->mapFromGlobal(point));
  }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

 private:
  QLineEdit* kentta() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* Tehdas(const QString& luokka, QObject* olio) {
  if (luokka == QLatin1String("Lukukentta")) {
    if (auto* kentta = qobject_cast<QLineEdit*>(olio)) return new LukukenttaSaavutettava(kentta);
  } else if (luokka == QLatin1String("Ohjelomake")) {
    // A window of its own with a frame of a dialog: a dialog, not a bare pane.
    if (auto* w = qobject_cast<QWidget*>(olio))
      return new QAccessibleWidget(w, QAccessible::Dialog);
  }
  return nullptr;
}

struct Nimi {
  const char* ohjain;
  const char* nimi;
  const char* kuvaus;  // where the tool tip says more, or nullptr (the tool tip is used)
};

// Every control of the main window that takes the focus, and the others a screen reader
// meets on its way.
constexpr Nimi kNimet[] = {
    {"Lahtolatias", "Lähtöpaikan latitudi, asteet", nullptr},
    {"Lahtolatimin", "Lähtöpaikan latitudi, minuutit", nullptr},
    {"LatiBox", "Lähtöpaikan latitudi, pohjoinen tai eteläinen", "N tai S"},
    {"Lahtolonas", "Lähtöpaikan longitudi, asteet", nullptr},
    {"Lahtolonmin", "Lähtöpaikan longitudi, minuutit", nullptr},
    {"LongiBox", "Lähtöpaikan longitudi, itäinen tai läntinen", "E tai W"},
    {"Oklahto", "Hyväksy lähtöpaikka", nullptr},
    {"Aikaruutu", "Etapin aika", "Tunnit ja minuutit"},
    {"Matkaruutu", "Etapin matka, meripeninkulmat", nullptr},
    {"Nopeusruutu", "Nopeus, solmut", "Arvoa ei anneta: ohjelma laskee sen"},
    {"Kompassiruutu", "Kompassisuunta", nullptr},
    {"Eksymaruutu", "Eksymä", nullptr},
    {"Erantoruutu", "Eranto", nullptr},
    {"Sortoruutu", "Sorto", nullptr},
    {"Virsuruutu", "Virran suunta", nullptr},
    {"Virnoruutu", "Virran nopeus, solmut", nullptr},
    {"Okarvotnappi", "Hyväksy etappi", nullptr},
    {"Laskenappi", "Laske", "Laske reitin paikat ja pistevälit"},
    {"Perunappi", "Peru", "Peru annetut arvot"},
    {"Suljenappi", "Sulje", "Sulje ohjelma"},
    {"Lopetanappi", "Lopeta", nullptr},
    {"StringGrid1", "Etappitaulukko", nullptr},
    {"StatusBar1", "Tilarivi", nullptr},
    {"MainMenu1", "Päävalikko", nullptr},
};

}  // namespace

void AsennaSaavutettavuus() {
  static const bool asennettu = [] {
    QAccessible::installFactory(&Tehdas);
    return true;
  }();
  (void)asennettu;
}

void NimeaOhjaimet(QWidget* paalomake) {
  AsennaSaavutettavuus();
  for (const Nimi& n : kNimet) {
    auto* w = paalomake->findChild<QWidget*>(QString::fromLatin1(n.ohjain));
    if (!w) continue;
    w->setAccessibleName(QString::fromUtf8(n.nimi));
    if (n.kuvaus) w->setAccessibleDescription(QString::fromUtf8(n.kuvaus));
  }
}
