#include "ui/saavutettavuus.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>
#include <type_traits>

namespace {

// Text that can be read, selected and copied but not edited: the read-only speed field (a
// line edit) and a line of results (a label), offered as read-only text named by its
// accessible name, what it shows being its value and its text, without the editable-text
// interface.
template <typename Ohjain>
class LuettavaTeksti : public QAccessibleWidget, public QAccessibleTextInterface {
  static constexpr bool kKentta = std::is_base_of_v<QLineEdit, Ohjain>;

 public:
  explicit LuettavaTeksti(Ohjain* ohjain) : QAccessibleWidget(ohjain, QAccessible::StaticText) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.editable = false;
    s.selectableText = true;
    return s;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return ohjain()->text();
    return QAccessibleWidget::text(t);
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // The text, its cursor (a field's only) and selection.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !ohjain()->hasSelectedText()) return;
    *startOffset = ohjain()->selectionStart();
    *endOffset = *startOffset + int(ohjain()->selectedText().size());
  }
  int selectionCount() const override { return ohjain()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex != 0) return;
    if constexpr (kKentta)
      ohjain()->deselect();
    else
      ohjain()->setSelection(0, 0);
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex == 0) ohjain()->setSelection(startOffset, endOffset - startOffset);
  }
  int cursorPosition() const override {
    if constexpr (kKentta) return ohjain()->cursorPosition();
    return 0;
  }
  void setCursorPosition(int position) override {
    if constexpr (kKentta) ohjain()->setCursorPosition(position);
  }
  QString text(int startOffset, int endOffset) const override {
    if (startOffset > endOffset) return {};
    return ohjain()->text().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return int(ohjain()->text().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint& point) const override {
    if constexpr (kKentta) return ohjain()->cursorPositionAt(ohjain()->mapFromGlobal(point));
    return -1;
  }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

 private:
  Ohjain* ohjain() const { return static_cast<Ohjain*>(widget()); }
};

using LukukenttaSaavutettava = LuettavaTeksti<QLineEdit>;
using TulostekstiSaavutettava = LuettavaTeksti<QLabel>;

// A list of choices: a drop-down list named by its accessible name, never by the picked
// item (the toolkit's own interface for a drop-down list takes the picked item's text as the
// name on this platform, so that after a pick the list would be known only as "S"). The
// picked item is the value and the list's read-only text; the drop-down's list is its child,
// and its action opens and closes the drop-down.
class ValintalistaSaavutettava : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ValintalistaSaavutettava(QComboBox* lista)
      : QAccessibleWidget(lista, QAccessible::ComboBox) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = lista()->view() && lista()->view()->isVisible();
    s.editable = false;
    s.readOnly = false;
    return s;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return arvo();
    return QAccessibleWidget::text(t);
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // The drop-down's list.
  int childCount() const override { return lista()->view() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(lista()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == lista()->view() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  // Opening and closing the drop-down.
  QStringList actionNames() const override {
    return {showMenuAction(), pressAction(), setFocusAction()};
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) {
      if (lista()->view() && lista()->view()->isVisible())
        lista()->hidePopup();
      else
        lista()->showPopup();
      return;
    }
    QAccessibleWidget::doAction(action);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // The picked item as read-only text.
  void selection(int, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
  }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    if (startOffset > endOffset) return {};
    return arvo().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return int(arvo().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

 private:
  QComboBox* lista() const { return static_cast<QComboBox*>(widget()); }
  QString arvo() const { return lista()->currentIndex() < 0 ? QString() : lista()->currentText(); }
};

// The announcer: a notification named by what it last told, a child of the object it
// belongs to (the status bar) though not one of the widgets laid out there.
class IlmoittajaSaavutettava : public QAccessibleObject {
 public:
  explicit IlmoittajaSaavutettava(Ilmoittaja* ilmoittaja) : QAccessibleObject(ilmoittaja) {}

  QAccessibleInterface* parent() const override {
    return object()->parent() ? QAccessible::queryAccessibleInterface(object()->parent()) : nullptr;
  }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.readOnly = true;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name || t == QAccessible::Value)
      return static_cast<Ilmoittaja*>(object())->kuultava();
    return {};
  }
};

QAccessibleInterface* Tehdas(const QString& luokka, QObject* olio) {
  if (luokka == QLatin1String("Lukukentta")) {
    if (auto* kentta = qobject_cast<QLineEdit*>(olio)) return new LukukenttaSaavutettava(kentta);
  } else if (luokka == QLatin1String("Ilmoittaja")) {
    if (auto* ilmoittaja = qobject_cast<Ilmoittaja*>(olio))
      return new IlmoittajaSaavutettava(ilmoittaja);
  } else if (luokka == QLatin1String("Valintalista")) {
    if (auto* lista = qobject_cast<QComboBox*>(olio)) return new ValintalistaSaavutettava(lista);
  } else if (luokka == QLatin1String("Tulosteksti")) {
    if (auto* rivi = qobject_cast<QLabel*>(olio)) return new TulostekstiSaavutettava(rivi);
  } else if (luokka == QLatin1String("Ohjelomake")) {
    // A window of its own with a frame of a dialog: a dialog, not a bare pane.
    if (auto* w = qobject_cast<QWidget*>(olio))
      return new QAccessibleWidget(w, QAccessible::Dialog);
  } else if (luokka == QLatin1String("Reittikuva")) {
    // A window of its own beside the main window: a window, not a bare pane.
    if (auto* w = qobject_cast<QWidget*>(olio))
      return new QAccessibleWidget(w, QAccessible::Window);
  } else if (luokka == QLatin1String("Instrumenttipaneeli")) {
    // The live panel: a group of the controls inside the window, not a window's frame.
    if (auto* w = qobject_cast<QWidget*>(olio))
      return new QAccessibleWidget(w, QAccessible::Grouping);
  } else if (luokka == QLatin1String("Reittipohja")) {
    // The plotting sheet, drawn on: a canvas, not a pane that holds nothing.
    if (auto* w = qobject_cast<QWidget*>(olio))
      return new QAccessibleWidget(w, QAccessible::Canvas);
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
    {"Oklahto", "Hyväksy lähtöpaikka",
     "Ottaa kirjoitetun lähtöpaikan käyttöön; Enter missä tahansa kentässä tekee saman"},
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

// Before any widget: with a screen reader running, the toolkit makes and keeps every widget's
// interface as the widget is created.
Q_COREAPP_STARTUP_FUNCTION(AsennaSaavutettavuus)

Valintalista::Valintalista(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
    // The drop-down's list shows the picked item selected, as it does when opened.
    if (QItemSelectionModel* valinta = view() ? view()->selectionModel() : nullptr) {
      if (i >= 0)
        valinta->setCurrentIndex(model()->index(i, modelColumn(), rootModelIndex()),
                                 QItemSelectionModel::ClearAndSelect);
      else
        valinta->clear();
    }
    // The value, as the list's text, changed.
    const QString uusi = i < 0 ? QString() : currentText();
    if (uusi != arvo_) {
      QAccessibleTextUpdateEvent muutos(this, 0, arvo_, uusi);
      arvo_ = uusi;
      QAccessible::updateAccessibility(&muutos);
    }
  });
}

Ilmoittaja::Ilmoittaja(QObject* parent) : QObject(parent) {
  kooste_.setSingleShot(true);
  kooste_.setInterval(kKoontaMs);
  connect(&kooste_, &QTimer::timeout, this, &Ilmoittaja::kerro);
}

void Ilmoittaja::ilmoita(const QString& teksti, const QString& aihe) {
  teksti_ = teksti;
  if (!aihe.isEmpty())
    kootut_.removeIf([&](const std::pair<QString, QString>& k) { return k.second == aihe; });
  if (std::none_of(kootut_.cbegin(), kootut_.cend(),
                   [&](const std::pair<QString, QString>& k) { return k.first == teksti; }))
    kootut_.append({teksti, aihe});
  if (!kooste_.isActive()) kooste_.start();
}

void Ilmoittaja::kerro() {
  QString kaikki;
  for (const auto& [t, aihe] : std::as_const(kootut_)) {
    if (!kaikki.isEmpty()) {
      if (!kaikki.endsWith(u'.') && !kaikki.endsWith(u'!') && !kaikki.endsWith(u'?'))
        kaikki += u'.';
      kaikki += u' ';
    }
    kaikki += t;
  }
  kootut_.clear();
  kuultava_ = kaikki;
  if (!QAccessible::isActive()) return;
  // The notification's name changes, and it appears anew: screen readers speak a
  // notification as it appears.
  QAccessibleEvent nimi(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&nimi);
  QAccessibleEvent pois(this, QAccessible::ObjectHide);
  QAccessible::updateAccessibility(&pois);
  QAccessibleEvent esiin(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&esiin);
}

namespace {

// Whether `w` has the program's own interface where it should have one. An interface the
// toolkit made and kept before the program's own were installed is dropped, so that the next
// query makes the program's own.
void KorjaaLiittyma(QWidget* w) {
  const bool oma = qobject_cast<Lukukentta*>(w) || qobject_cast<Valintalista*>(w);
  if (!oma) return;
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
  if (!i || dynamic_cast<LukukenttaSaavutettava*>(i) || dynamic_cast<ValintalistaSaavutettava*>(i))
    return;
  QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
}

}  // namespace

void NimeaOhjaimet(QWidget* paalomake) {
  AsennaSaavutettavuus();
  for (QWidget* w : paalomake->findChildren<QWidget*>()) KorjaaLiittyma(w);
  for (const Nimi& n : kNimet) {
    auto* w = paalomake->findChild<QWidget*>(QString::fromLatin1(n.ohjain));
    if (!w) continue;
    w->setAccessibleName(QString::fromUtf8(n.nimi));
    if (n.kuvaus) w->setAccessibleDescription(QString::fromUtf8(n.kuvaus));
  }
}
