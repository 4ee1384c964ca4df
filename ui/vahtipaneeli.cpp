/*
 * Shows what the satellite watch reports and passes the user's two actions back to the controller.
 * The controller's signals drive it: an alarm event updates the stored texts, times and list rows,
 * an acknowledgement marks the rows still active, and both end in a full redraw from the
 * controller's current state. That redraw also runs on the general change signal, so the strip,
 * figures and buttons follow the controller's state, while the list is a history built from
 * events. Taking the position as a fix may first ask the user to confirm, then hands the
 * coordinates to the controller and redraws.
 */
#include "ui/vahtipaneeli.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

#include "nav/notation.h"
#include "nav/numtext.h"
#include "sheet/havainto.h"
#include "ui/instrumenttiohjain.h"
#include "ui/saavutettavuus.h"
#include "ui/sovellus.h"

namespace {

using instrumentit::Halytyslaji;

// What a list row keeps besides its texts.
constexpr int kLaji = Qt::UserRole;
// These flags live in the time column's item data beside the kind. The visible state text is
// derived from them, so code that changes a flag must call NaytaTila afterwards.
constexpr int kAktiivinen = Qt::UserRole + 1;
constexpr int kKuitattu = Qt::UserRole + 2;

// The order must match the header labels set in the constructor. The enum is unscoped so that its
// values serve directly as column indexes.
enum Sarake { kAikaSarake, kTekstiSarake, kTilaSarake };

// QString::number writes a point whatever the locale, so the point is replaced by the separator
// that nav uses. With a comma as separator, 1.25 at one decimal or more shows as a comma number.
QString Luku(double x, int desimaalit) {
  QString s = QString::number(x, 'f', desimaalit);
  s.replace(u'.', QChar::fromLatin1(nav::DecimalSeparator()));
  return s;
}

// The sign picks the hemisphere letter, and zero counts as N or E. The signed value itself is
// passed on with the letter.
QString Paikka(double lati, double longi) {
  const auto f = [](double x) { return static_cast<float>(x); };
  return QString::fromStdString(nav::PaikkaTeksti(lati < 0 ? "S" : "N", f(lati))) + u' ' +
         QString::fromStdString(nav::PaikkaTeksti(longi < 0 ? "W" : "E", f(longi)));
}

// Both flags must be set before the call. They are independent: an alarm that ends unacknowledged
// reads "ohi", one acknowledged first reads "kuitattu, ohi".
void NaytaTila(QTreeWidgetItem* r) {
  const bool aktiivinen = r->data(kAikaSarake, kAktiivinen).toBool();
  const bool kuitattu = r->data(kAikaSarake, kKuitattu).toBool();
  QString tila;
  if (aktiivinen)
    tila = kuitattu ? QStringLiteral("kuitattu") : QStringLiteral("päällä");
  else
    tila = kuitattu ? QStringLiteral("kuitattu, ohi") : QStringLiteral("ohi");
  r->setText(kTilaSarake, tila);
}

}  // namespace

Vahtipaneeli::Vahtipaneeli(Instrumenttiohjain& ohjain, Ilmoittaja* ilmoittaja, double skaala,
                           QWidget* parent)
    : QFrame(parent), ohjain_(ohjain), ilmoittaja_(ilmoittaja) {
  setObjectName(QStringLiteral("Vahtipaneeli"));
  setAccessibleName(QStringLiteral("Satelliittivahti"));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  // Positions and sizes are given at scale 1 and rounded one by one. At scale 1.25 a width of 665
  // becomes 831. The lowest widget, the list, ends at 86 + 54 = 140, inside kKorkeus, so a change
  // to either must keep them in step.
  const auto S = [skaala](int px) { return qRound(px * skaala); };

  halytys_ = new Tulosteksti(this);
  halytys_->setObjectName(QStringLiteral("Halytysteksti"));
  halytys_->setAccessibleName(QStringLiteral("Satelliittivahdin hälytys"));
  halytys_->setTextFormat(Qt::PlainText);
  // Two lines: an alarm's text with its figures may need them.
  halytys_->setGeometry(S(8), S(4), S(665), S(32));
  halytys_->setIndent(S(4));
  halytys_->setWordWrap(true);
  QFont lihava = halytys_->font();
  lihava.setBold(true);
  halytys_->setFont(lihava);

  paikka_ = new Tulosteksti(this);
  paikka_->setObjectName(QStringLiteral("Satelliittipaikka"));
  paikka_->setAccessibleName(QStringLiteral("Satelliittipaikka"));
  paikka_->setTextFormat(Qt::PlainText);
  paikka_->setGeometry(S(8), S(43), S(330), S(18));

  arvio_ = new Tulosteksti(this);
  arvio_->setObjectName(QStringLiteral("Satelliittiarvio"));
  arvio_->setAccessibleName(QStringLiteral("Virta ja ero merkinnästä"));
  arvio_->setTextFormat(Qt::PlainText);
  arvio_->setGeometry(S(8), S(66), S(665), S(18));

  // The second row is shared by the position label, which ends at 338, and the two buttons at 342
  // to 412 and 418 to 673. The last edge lines up with the strip and the list, 8 + 665.
  auto nappi = [&](const char* nimi, const char* teksti, const char* vihje, int x, int w) {
    auto* b = new QPushButton(QString::fromUtf8(teksti), this);
    b->setObjectName(QString::fromLatin1(nimi));
    b->setAccessibleName(QString::fromUtf8(teksti));
    b->setToolTip(QString::fromUtf8(vihje));
    b->setAccessibleDescription(QString::fromUtf8(vihje));
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoDefault(false);
    b->setGeometry(S(x), S(39), S(w), S(25));
    return b;
  };
  kuittaa_ =
      nappi("Kuittaahalytys", "Kuittaa", "Kuittaa satelliittivahdin hälytykset (F9)", 342, 70);
  kuittaa_->setShortcut(QKeySequence(Qt::Key_F9));
  ota_ = nappi("Satelliittipaikkahavainnoksi", "Ota satelliittipaikka havainnoksi",
               "Kirjaa satelliittipaikka viimeisen lasketun rivin havainnoksi; laskenta jatkuu "
               "siitä",
               418, 255);

  lista_ = new QTreeWidget(this);
  lista_->setObjectName(QStringLiteral("Halytyslista"));
  lista_->setAccessibleName(QStringLiteral("Satelliittivahdin hälytykset"));
  lista_->setAccessibleDescription(QStringLiteral("Hälytykset aikoineen, uusin ensin"));
  lista_->setHeaderLabels(
      {QStringLiteral("Aika"), QStringLiteral("Hälytys"), QStringLiteral("Tila")});
  lista_->setRootIsDecorated(false);
  lista_->setUniformRowHeights(true);
  lista_->setSelectionMode(QAbstractItemView::SingleSelection);
  lista_->setFocusPolicy(Qt::StrongFocus);
  lista_->setGeometry(S(8), S(86), S(665), S(54));
  lista_->setColumnWidth(kAikaSarake, S(70));
  lista_->setColumnWidth(kTekstiSarake, S(480));
  lista_->header()->setStretchLastSection(true);

  // The click changes nothing here directly. The rows are marked when the controller's kuitattu
  // signal arrives, so an acknowledgement made elsewhere through the controller shows the same
  // way.
  connect(kuittaa_, &QPushButton::clicked, this, [this] { ohjain_.kuittaa(); });
  connect(ota_, &QPushButton::clicked, this, &Vahtipaneeli::otaHavainnoksi);
  connect(&ohjain_, &Instrumenttiohjain::halytys, this, &Vahtipaneeli::tapahtui);
  connect(&ohjain_, &Instrumenttiohjain::kuitattu, this, &Vahtipaneeli::kuitattiin);
  connect(&ohjain_, &Instrumenttiohjain::muuttui, this, &Vahtipaneeli::paivita);
  // Runs last because it writes to the labels and buttons created above.
  paivita();
}

// Whether an alarm is active comes from the given state, while its text and time come from the
// events received. If kinds 0 and 2 are active and were raised at 100 and 140, kind 2 comes first.
// Equal times keep the order of the kinds.
QStringList Vahtipaneeli::aktiiviset(const instrumentit::Satelliittivahti::Tila& s) const {
  std::vector<int> lajit;
  for (int i = 0; i < instrumentit::kHalytyslajeja; ++i)
    if (s.aktiivinen[i]) lajit.push_back(i);
  // The newest first.
  std::stable_sort(lajit.begin(), lajit.end(),
                   [this](int a, int b) { return nostettu_[a] > nostettu_[b]; });
  QStringList a;
  for (const int i : lajit) {
    // A kind can be active in the state without this panel having received its event. Its general
    // text is then used instead of one with figures.
    a << (tekstit_[i].isEmpty()
              ? QString::fromUtf8(instrumentit::HalytysTeksti(static_cast<Halytyslaji>(i)))
              : tekstit_[i]);
  }
  return a;
}

// Rows run from newest to oldest, so the first match is the latest raising. The result is null
// when that row has already been dropped from the list, and callers must allow for it.
QTreeWidgetItem* Vahtipaneeli::aktiivinenRivi(Halytyslaji laji) const {
  for (int i = 0; i < lista_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* r = lista_->topLevelItem(i);
    if (r->data(kAikaSarake, kLaji).toInt() == static_cast<int>(laji) &&
        r->data(kAikaSarake, kAktiivinen).toBool())
      return r;
  }
  return nullptr;
}

void Vahtipaneeli::tapahtui(const instrumentit::Halytystapahtuma& e) {
  const QString teksti = QString::fromStdString(e.teksti);
  const int laji = static_cast<int>(e.laji);
  if (e.paalle) {
    // The text and time stay stored after the alarm ends. That does no harm, since aktiiviset
    // reads them for active kinds alone, and the next raising overwrites them.
    tekstit_[laji] = teksti;
    nostettu_[laji] = e.aika;
    // The time of day it was raised: now, less how long ago on the source's clock.
    const QDateTime hetki = QDateTime::currentDateTime().addMSecs(
        -qRound64(std::max(0.0, ohjain_.kello() - e.aika) * 1000));
    auto* r = new QTreeWidgetItem;
    r->setText(kAikaSarake, hetki.toString(QStringLiteral("HH.mm.ss")));
    r->setText(kTekstiSarake, teksti);
    r->setData(kAikaSarake, kLaji, laji);
    r->setData(kAikaSarake, kAktiivinen, true);
    r->setData(kAikaSarake, kKuitattu, false);
    NaytaTila(r);
    lista_->insertTopLevelItem(0, r);
    // The list owns its rows until takeTopLevelItem hands one back, hence the delete. The last row
    // is the oldest because new ones go in at index 0.
    while (lista_->topLevelItemCount() > kListanPituus)
      delete lista_->takeTopLevelItem(lista_->topLevelItemCount() - 1);
    QApplication::beep();
    if (ilmoittaja_) ilmoittaja_->ilmoita(QStringLiteral("Hälytys: ") + teksti);
  } else {
    if (QTreeWidgetItem* r = aktiivinenRivi(e.laji)) {
      r->setData(kAikaSarake, kAktiivinen, false);
      NaytaTila(r);
    }
    if (ilmoittaja_) ilmoittaja_->ilmoita(QStringLiteral("Hälytys ohi: ") + teksti);
  }
  paivita();
}

void Vahtipaneeli::kuitattiin() {
  for (int i = 0; i < lista_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* r = lista_->topLevelItem(i);
    // Rows whose alarm has already ended keep their state, so the history still tells which ones
    // passed without being acknowledged.
    if (!r->data(kAikaSarake, kAktiivinen).toBool()) continue;
    r->setData(kAikaSarake, kKuitattu, true);
    NaytaTila(r);
  }
  if (ilmoittaja_) ilmoittaja_->ilmoita(QStringLiteral("Hälytykset kuitattu."));
  paivita();
}

void Vahtipaneeli::paivita() {
  // One copy of the state serves the whole redraw, so the strip, the figures and the acknowledge
  // button agree with each other.
  const instrumentit::Satelliittivahti::Tila s = ohjain_.vahtitila();
  const QStringList a = aktiiviset(s);
  bool kuittaamatta = false;
  // A single active alarm without acknowledgement is enough to turn the strip white on red, even
  // when the others have been acknowledged.
  for (int i = 0; i < instrumentit::kHalytyslajeja; ++i)
    kuittaamatta = kuittaamatta || (s.aktiivinen[i] && !s.kuitattu[i]);
  // The newest alarm in the strip, with how many others are on (all of them in the list).
  QString aktiivinen;
  if (!a.isEmpty()) {
    aktiivinen = a.front();
    if (a.size() == 2) aktiivinen += QStringLiteral(" (ja 1 muu hälytys)");
    // With three active alarms the strip names the newest and adds "(ja 2 muuta hälytystä)". The
    // singular wording needs its own case above.
    if (a.size() > 2) aktiivinen += QStringLiteral(" (ja %1 muuta hälytystä)").arg(a.size() - 1);
  }
  QString teksti;
  // Starting from the panel's own palette each time clears the alarm colours left by the previous
  // redraw.
  QPalette pal = palette();
  if (a.isEmpty()) {
    teksti = QStringLiteral("Satelliittivahti: ei hälytyksiä");
  } else if (kuittaamatta) {
    teksti = QStringLiteral("HÄLYTYS: ") + aktiivinen;
    pal.setColor(QPalette::Window, QColor(192, 0, 0));
    pal.setColor(QPalette::WindowText, Qt::white);
  } else {
    teksti = QStringLiteral("HÄLYTYS (kuitattu): ") + aktiivinen;
    pal.setColor(QPalette::WindowText, QColor(192, 0, 0));
  }
  halytys_->setAutoFillBackground(kuittaamatta);
  halytys_->setPalette(pal);
  if (halytys_->text() != teksti) halytys_->setText(teksti);
  halytys_->setToolTip(a.size() > 1 ? a.join(u'\n') : QString());

  QString p = QStringLiteral("Satelliittipaikka –");
  if (s.lati && s.longi) p = QStringLiteral("Satelliittipaikka ") + Paikka(*s.lati, *s.longi);
  if (paikka_->text() != p) paikka_->setText(p);
  // The current the satellite implies, and how far it is from the dead reckoning since the
  // reference (the departure or the last fix).
  QStringList arvio;
  // A speed without a direction is shown as a speed difference, and a direction without a speed
  // counts as no current. The remainder handles rounding up to a full circle: 359.6 rounds to 360
  // and shows as 000°, and 45.2 shows as 045°.
  if (s.virranSuunta && s.virranNopeus)
    arvio << QStringLiteral("Virta %1° %2 kn")
                 .arg(qRound(*s.virranSuunta) % 360, 3, 10, QChar(u'0'))
                 .arg(Luku(*s.virranNopeus, 1));
  else if (s.virranNopeus)
    arvio << QStringLiteral("Nopeusero %1 kn").arg(Luku(*s.virranNopeus, 1));
  else
    arvio << QStringLiteral("Virta –");
  if (s.ero && s.epavarmuus)
    arvio << QStringLiteral("%1 M merkinnästä (epävarmuus %2 M)")
                 .arg(Luku(*s.ero, 2), Luku(*s.epavarmuus, 2));
  else
    arvio << QStringLiteral("ero merkinnästä –");
  const QString a2 = arvio.join(QStringLiteral(", "));
  if (arvio_->text() != a2) arvio_->setText(a2);
  // Emitted when the text itself changes, not on every redraw. The text carries no acknowledgement
  // mark, so acknowledging alone does not emit. The field is set first, so a slot that calls
  // halytys() gets the new text.
  if (aktiivinen != aktiivinen_) {
    aktiivinen_ = aktiivinen;
    emit halytysMuuttui(aktiivinen_);
  }
  kuittaa_->setEnabled(kuittaamatta);
  // The same two conditions are checked again in otaHavainnoksi, which is public and can be called
  // without the button.
  ota_->setEnabled(ohjain_.satelliittipaikka().has_value() && ohjain_.havaintoKay());
}

void Vahtipaneeli::otaHavainnoksi() {
  // The position is read once, so the one shown in the question is the one recorded, even if a
  // newer one arrives meanwhile.
  const auto p = ohjain_.satelliittipaikka();
  if (!p || !ohjain_.havaintoKay()) return;
  const QString otsikko = QStringLiteral("Satelliittipaikka havainnoksi");
  const QString paikka = Paikka(p->first, p->second);
  const QStringList a = aktiiviset(ohjain_.vahtitila());
  // Both texts go into one arg call, so a percent sign followed by a digit in an alarm's text is
  // not taken for a placeholder.
  if (!a.isEmpty() &&
      !KysyKyllaEi(window(), otsikko,
                   QStringLiteral("Satelliittivahti hälyttää: %1.\n\nOtetaanko satelliittipaikka "
                                  "%2 silti havainnoksi?")
                       .arg(a.join(QStringLiteral("; ")), paikka),
                   QStringLiteral("Halytyskysymys"), false))
    return;
  // The controller calls back with the row number when it needs to know whether an existing fix
  // may be replaced. The result is empty when no fix was recorded, and then nothing is announced.
  const auto h = ohjain_.otaHavainnoksi(p->first, p->second, [&](int rivi) {
    return KysyKyllaEi(
        window(), otsikko,
        QStringLiteral("Rivillä %1 on jo havaittu paikka. Korvataanko se satelliittipaikalla?")
            .arg(rivi),
        QStringLiteral("Korvauskysymys"), false);
  });
  if (h && ilmoittaja_) {
    ilmoittaja_->ilmoita(
        QStringLiteral("Satelliittipaikka kirjattu rivin %1 havainnoksi. ").arg(h->Rivi) +
        QString::fromStdString(sheet::HavainnonSelite(*h)));
  }
  paivita();
}
