/*
 * Lays out a strip of labels and a button and keeps them in step with the instrument controller
 * without redrawing at each sentence. The controller's signals reach pyyda and tieto, which either
 * call paivita or hand a due time to ajoita, whose one-shot timer calls paivita later. paivita
 * reads the values afresh from the controller, so a postponed update carries no data that could
 * age while it waits. It also records the shown state in tila_ and vanha_, which pyyda compares
 * with the present one to tell what cannot wait.
 */
#include "ui/instrumenttipaneeli.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "lahteet/lahde.h"
#include "nav/numtext.h"
#include "ui/instrumenttiohjain.h"
#include "ui/saavutettavuus.h"

namespace {

// A number with the decimal separator the window's numbers use.
QString Luku(double x, int desimaalit) {
  // QString::number writes a point whatever the locale, so the separator is put in afterwards:
  // with a comma, 12.34 to one decimal becomes "12.3" and then "12,3".
  QString s = QString::number(x, 'f', desimaalit);
  s.replace(u'.', QChar::fromLatin1(nav::DecimalSeparator()));
  return s;
}

QString TilanTeksti(lahteet::Lahde::Tila t) {
  switch (t) {
    case lahteet::Lahde::Tila::Suljettu:
      return QStringLiteral("suljettu");
    case lahteet::Lahde::Tila::Avataan:
      return QStringLiteral("avataan");
    case lahteet::Lahde::Tila::Auki:
      return QStringLiteral("auki");
    case lahteet::Lahde::Tila::OdottaaUudelleen:
      return QStringLiteral("yhteys katki");
    case lahteet::Lahde::Tila::Virhe:
      return QStringLiteral("virhe");
  }
  return {};
}

}  // namespace

Instrumenttipaneeli::Instrumenttipaneeli(Instrumenttiohjain& ohjain, Ilmoittaja* ilmoittaja,
                                         double skaala, QWidget* parent)
    : QFrame(parent), ohjain_(ohjain), ilmoittaja_(ilmoittaja) {
  setObjectName(QStringLiteral("Instrumenttipaneeli"));
  setAccessibleName(QStringLiteral("Instrumentit"));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  // Each coordinate is scaled and rounded by itself: at scale 1.5 the button's width of 81 becomes
  // 121.5 and so 122 pixels.
  const auto S = [skaala](int px) { return qRound(px * skaala); };
  // Screen readers read each by its name, what it shows being its value and its text.
  auto teksti = [&](const char* nimi, const char* selite, int x, int y, int w) {
    auto* l = new Tulosteksti(this);
    l->setObjectName(QString::fromLatin1(nimi));
    l->setAccessibleName(QString::fromUtf8(selite));
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(S(x), S(y), S(w), S(18));
    return l;
  };
  // Three rows start at 4, 24 and 44 and are 18 high, so the last ends at 62, inside kKorkeus.
  // They stop at x = 588, which leaves the button its place from 592.
  lahde_ = teksti("Instrumenttilahde", "Instrumenttilähde", 8, 4, 250);
  suunta_ = teksti("Instrumenttisuunta", "Tosisuunta", 262, 4, 110);
  nopeus_ = teksti("Instrumenttinopeus", "Nopeus vedessä", 376, 4, 120);
  etappi_ = teksti("Kaynnissaetappi", "Käynnissä oleva etappi", 8, 24, 200);
  paikka_ = teksti("Elavapaikka", "Laskettu paikka nyt", 212, 24, 170);
  data_ = teksti("Instrumenttidata", "Instrumenttien data", 386, 24, 202);
  edellinen_ = teksti("Edellinenetappi", "Edellinen etappi instrumenteista", 8, 44, 580);
  edellinen_->setText(QStringLiteral("Edellinen etappi –"));
  paata_ = new QPushButton(QStringLiteral("Päätä etappi"), this);
  paata_->setObjectName(QStringLiteral("Paataetappi"));
  paata_->setAccessibleName(QStringLiteral("Päätä etappi"));
  paata_->setToolTip(QStringLiteral("Päätä käynnissä oleva etappi (F8)"));
  paata_->setShortcut(QKeySequence(Qt::Key_F8));
  paata_->setFocusPolicy(Qt::StrongFocus);
  paata_->setAutoDefault(false);
  paata_->setGeometry(S(592), S(10), S(81), S(25));
  connect(paata_, &QPushButton::clicked, this, [this] {
    // A leg that was closed shows itself through etappiAnnettu, so only the refusal needs a
    // message here. The announcer may be null.
    if (!ohjain_.paataEtappi() && ilmoittaja_)
      ilmoittaja_->ilmoita(QStringLiteral("Etappi on liian lyhyt päätettäväksi."));
  });
  // The clock must run before the first paivita below, which reads it through nyt().
  kello_.start();
  viive_.setSingleShot(true);
  // Qt's default coarse timer may be off by 5 %, up to 50 ms in a one-second wait, which is twice
  // the gathering time kKeruu.
  viive_.setTimerType(Qt::PreciseTimer);
  connect(&viive_, &QTimer::timeout, this, &Instrumenttipaneeli::paivita);
  connect(&ohjain_, &Instrumenttiohjain::muuttui, this, &Instrumenttipaneeli::pyyda);
  connect(&ohjain_, &Instrumenttiohjain::luettu, this, &Instrumenttipaneeli::tieto);
  connect(&ohjain_, &Instrumenttiohjain::etappiAnnettu, this,
          &Instrumenttipaneeli::etappiAnnettu);
  paivita();
}

void Instrumenttipaneeli::pyyda() {
  const lahteet::Lahde* l = ohjain_.lahde();
  // No source is the empty optional, so opening or closing one also differs from tila_ and is
  // shown at once.
  const std::optional<lahteet::Lahde::Tila> tila =
      l ? std::optional(l->tila()) : std::nullopt;
  if (ohjain_.datatila().Vanha() != vanha_ || tila != tila_) {
    paivita();
  } else if (const auto milloin = tahti_.Aika(nyt())) {
    ajoita(*milloin);
  }
}

QStringList Instrumenttipaneeli::tekstit() const {
  return {lahde_->text(), suunta_->text(), nopeus_->text(), etappi_->text(), paikka_->text(),
          data_->text(), edellinen_->text()};
}

void Instrumenttipaneeli::etappiAnnettu(const instrumentit::Muodostettu& e) {
  // Rounded to whole minutes before the split into hours, so the minutes never show 60: 7190 s
  // gives 120 min and "2 h 00 min".
  const long long min = std::llround(e.aika / 60);
  QString syy = QString::fromUtf8(instrumentit::SyyTeksti(e.syy));
  if (e.syy == instrumentit::Paattymissyy::kKatko) {
    // Rounding comes before the comparison, so 59.6 s counts as 60 and reads "1 min 0 s", not "60
    // s"; 125 s reads "2 min 5 s".
    const long long katko = std::llround(e.katko);
    syy += katko >= 60 ? QStringLiteral(" %1 min %2 s").arg(katko / 60).arg(katko % 60)
                       : QStringLiteral(" %1 s").arg(katko);
  }
  edellinen_->setText(QStringLiteral("Edellinen etappi %1 h %2 min, %3 M, päättyi: %4")
                          .arg(min / 60)
                          .arg(min % 60, 2, 10, QChar(u'0'))
                          .arg(Luku(e.matka, 2), syy));
}

void Instrumenttipaneeli::tieto() { ajoita(tahti_.Tieto(nyt())); }

void Instrumenttipaneeli::ajoita(double milloin) {
  const double t = nyt();
  // A time already reached is served without the timer. A request for the time already set leaves
  // the timer running, and a different time replaces it.
  if (milloin <= t) {
    paivita();
  } else if (milloin != ajoitettu_) {
    ajoitettu_ = milloin;
    // Rounded up so that the wait is not cut short of the due time: 0.0203 s left gives 21 ms, not
    // 20.
    viive_.start(static_cast<int>(std::ceil((milloin - t) * 1000)));
  }
}

void Instrumenttipaneeli::paivita() {
  // This update also serves the one waiting. If ajoitettu_ were kept, a later request for that
  // same time would look already scheduled and the stopped timer would not be started.
  viive_.stop();
  ajoitettu_.reset();
  // An update counts for the beat only when something on the panel changed.
  const QStringList ennen = tekstit();
  const lahteet::Lahde* l = ohjain_.lahde();
  tila_ = l ? std::optional(l->tila()) : std::nullopt;
  if (l) {
    // The state always in sight: a long source text (a serial device's path by its id) is
    // cut in the middle to what the label leaves for it.
    const QString tila = TilanTeksti(l->tila());
    const QFontMetrics fm(lahde_->font());
    // The room left is the label's width less the fixed words, the state and 2 pixels to spare.
    // The measured string is the pattern below without its source text.
    const QString teksti = fm.elidedText(
        QString::fromStdString(lahteet::LahdeTeksti(l->maaritys())), Qt::ElideMiddle,
        lahde_->width() - fm.horizontalAdvance(QStringLiteral("Lähde : ") + tila) - 2);
    // Both texts go in with one arg call, so a "%2" inside a source text is not taken for a place
    // to fill.
    lahde_->setText(QStringLiteral("Lähde %1: %2").arg(teksti, tila));
  } else {
    lahde_->setText(QStringLiteral("Ei instrumenttilähdettä"));
  }
  lahde_->setToolTip(l ? l->syy() : QString());
  const auto k = ohjain_.kulku();
  suunta_->setText(k.suunta ? QStringLiteral("Suunta %1°").arg(Luku(*k.suunta, 1))
                            : QStringLiteral("Suunta –"));
  nopeus_->setText(k.nopeus ? QStringLiteral("Nopeus %1 kn").arg(Luku(*k.nopeus, 1))
                            : QStringLiteral("Nopeus –"));
  const long long min = std::llround(k.aika / 60);
  etappi_->setText(QStringLiteral("Etappi %1 h %2 min, %3 M")
                       .arg(min / 60)
                       .arg(min % 60, 2, 10, QChar(u'0'))
                       .arg(Luku(k.matka, 2)));
  const auto p = ohjain_.paikka();
  paikka_->setText(p ? p->first + u' ' + p->second : QStringLiteral("Paikka –"));
  const instrumentit::Datatila d = ohjain_.datatila();
  QStringList puuttuu;
  // No data at all says it all: neither a heading nor a speed comes.
  if (d.eiDataa) puuttuu << QStringLiteral("ei dataa");
  if (d.eiSuuntaa && !d.eiDataa) puuttuu << QStringLiteral("ei suuntaa");
  if (d.eiNopeutta && !d.eiDataa) puuttuu << QStringLiteral("ei nopeutta");
  if (d.lokiEpailyttava) puuttuu << QStringLiteral("loki epäilyttävä");
  if (d.suuntaEpailyttava) puuttuu << QStringLiteral("suunta jäätynyt");
  const bool vanha = d.Vanha();
  // A suspect sensor with fresh data is not stale: it is said to be suspect.
  data_->setText(puuttuu.isEmpty() ? QStringLiteral("Data ajan tasalla")
                 : (vanha ? QStringLiteral("VANHA: ") : QStringLiteral("EPÄILYTTÄVÄ: ")) +
                       puuttuu.join(QStringLiteral(", ")));
  // The colour is set on both paths, since the label would otherwise stay red after the data
  // recovers. The normal colour comes from the panel's own palette, not the label's changed one.
  QPalette pal = data_->palette();
  pal.setColor(QPalette::WindowText, !puuttuu.isEmpty() ? QColor(192, 0, 0)
                                                        : palette().color(QPalette::WindowText));
  data_->setPalette(pal);
  if (tekstit() != ennen)
    tahti_.Naytetty(nyt());
  else
    tahti_.Turha();
  // Announced only when staleness flips, not at each update. vanha_ starts false, so fresh data at
  // the start is silent. It is stored even without an announcer, because pyyda would otherwise see
  // a change at every signal and bypass the beat.
  if (vanha != vanha_) {
    vanha_ = vanha;
    if (ilmoittaja_)
      ilmoittaja_->ilmoita(vanha ? QStringLiteral("Instrumenttien data vanhentunut: ") +
                                       puuttuu.join(QStringLiteral(", "))
                                 : QStringLiteral("Instrumenttien data ajan tasalla."),
                           QStringLiteral("instrumenttidata"));
  }
}
