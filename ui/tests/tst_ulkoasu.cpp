// Nothing the windows write is cut or overlaps: every label's text, as drawn, fits inside its
// label with a pixel to spare; labels overlap neither each other nor the controls and lie
// inside or outside a frame, never across it; the status bar shows the longest summary
// whole. The About window's texts likewise, and it opens centred on the screen with its
// frame. Run at the default scale and again with QT_SCALE_FACTOR=2.
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSizeGrip>
#include <QStatusBar>

#include "nav/notation.h"
#include "nav/numtext.h"
#include "ui/aboutbox.h"
#include "ui/tests/ikkunatesti.h"

namespace {

// The ink of a text as the label draws it (with its alignment in its own rectangle), in the
// label's pixels, drawn at the label's device pixel ratio. Empty for a text with no ink.
QRect Muste(const QLabel* l) {
  const qreal dpr = l->devicePixelRatioF();
  const int reuna = 20;  // room around the label for ink that would go past its edges
  const QSize koko(l->width() * 2 + 2 * reuna, l->height() + 2 * reuna);
  QImage kuva((QSizeF(koko) * dpr).toSize(), QImage::Format_RGB32);
  kuva.setDevicePixelRatio(dpr);
  kuva.fill(Qt::white);
  {
    QPainter p(&kuva);
    p.setFont(l->font());
    p.setPen(Qt::black);
    // Where the label puts its text: inside its margin and, on the left, its indent.
    QRect alue = QRect(QPoint(reuna, reuna), l->size())
                     .marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
    if (l->indent() > 0 && (l->alignment() & Qt::AlignLeft))
      alue.setLeft(alue.left() + l->indent());
    p.drawText(alue, int(l->alignment()) | Qt::TextSingleLine | Qt::TextDontClip, l->text());
  }
  int vasen = kuva.width(), oikea = -1, yla = kuva.height(), ala = -1;
  for (int y = 0; y < kuva.height(); ++y) {
    const auto* rivi = reinterpret_cast<const QRgb*>(kuva.constScanLine(y));
    for (int x = 0; x < kuva.width(); ++x) {
      if (rivi[x] == qRgb(255, 255, 255)) continue;
      vasen = qMin(vasen, x), oikea = qMax(oikea, x), yla = qMin(yla, y), ala = qMax(ala, y);
    }
  }
  if (oikea < 0) return {};
  // Device pixels to the label's pixels, rounded outwards.
  return QRect(QPoint(int(vasen / dpr), int(yla / dpr)),
               QPoint(int((oikea + 1) / dpr + 0.999) - 1, int((ala + 1) / dpr + 0.999) - 1))
      .translated(-reuna, -reuna);
}

// Fails unless the label's drawn text lies inside it, a pixel short of its right edge.
void TekstiMahtuu(const QLabel* l) {
  const QRect muste = Muste(l);
  const QString mika = l->objectName() + u' ' + l->text() + QStringLiteral(": ink ") +
                       QString::number(muste.left()) + u',' + QString::number(muste.top()) + u' ' +
                       QString::number(muste.width()) + u'x' + QString::number(muste.height()) +
                       QStringLiteral(" in ") + QString::number(l->width()) + u'x' +
                       QString::number(l->height());
  QVERIFY2(!muste.isEmpty(), qPrintable(mika));
  QVERIFY2(muste.left() >= 0 && muste.top() >= 0, qPrintable(mika));
  QVERIFY2(muste.right() + 1 < l->width(), qPrintable(mika));
  QVERIFY2(muste.bottom() < l->height(), qPrintable(mika));
}

}  // namespace

class TstUlkoasu : public QObject {
  Q_OBJECT

  std::unique_ptr<ModalWatch> watch;
  std::unique_ptr<Ikkuna> ik;

  QList<QLabel*> paneelinOtsikot() const {
    return ik->get("Panel1")->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  }

 private slots:
  void initTestCase() { nav::SetDecimalSeparator(','); }

  void init() { QVERIFY(AvaaIkkuna(watch, ik)); }

  void cleanup() {
    const QStringList unexpected = watch->unexpected();
    ik.reset();
    watch.reset();
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u"; ")));
  }

  void everyLabelShowsItsWholeText() {
    const QList<QLabel*> otsikot = paneelinOtsikot();
    QCOMPARE(otsikot.size(), 29);
    for (const QLabel* l : otsikot) {
      TekstiMahtuu(l);
      if (QTest::currentTestFailed()) return;
    }
  }

  // No two labels overlap; none lies on a control; a label is inside a frame's inner area
  // or clear of the frame.
  void labelsOverlapNothing() {
    QWidget* paneeli = ik->get("Panel1");
    const QList<QLabel*> otsikot = paneelinOtsikot();
    for (const QLabel* l : otsikot) {
      const QRect r = l->geometry();
      for (const QWidget* muu : paneeli->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (muu == l || !muu->isVisible()) continue;
        const QString pari = l->objectName() + QStringLiteral(" / ") + muu->objectName();
        if (auto* kehys = qobject_cast<const QFrame*>(muu);
            kehys && !qobject_cast<const QLabel*>(muu) && muu->focusPolicy() == Qt::NoFocus) {
          const QRect sisus = kehys->contentsRect().translated(kehys->pos());
          QVERIFY2(!r.intersects(kehys->geometry()) || sisus.contains(r), qPrintable(pari));
        } else {
          QVERIFY2(!r.intersects(muu->geometry()), qPrintable(pari));
        }
      }
    }
  }

  // The summary of a long route, with the widest course and distance, shows whole in the
  // status bar, clear of the size grip.
  void statusBarShowsTheLongestSummary() {
    auto* tila = ik->get<QLabel>("StatusBar1Panel0");
    const QString yhteenveto = QString::fromStdString(
        "Pistevälin 0 - " + nav::IntTeksti(99999) + "  Pääsuunta = " + nav::SuuntaTeksti(359.9f) +
        " Päämatka = " + nav::MatkaTeksti(179.9f, 89.9f) + " M");
    tila->setText(yhteenveto);
    QCoreApplication::processEvents();
    TekstiMahtuu(tila);
    QStatusBar* bar = ik->w->statusBar();
    QVERIFY(bar->rect().contains(tila->geometry()));
    if (const auto* grip = bar->findChild<QSizeGrip*>(); grip && grip->isVisible())
      QVERIFY(tila->geometry().right() < grip->geometry().left());
  }

  void aboutTextsFit() {
    AboutBox about(ik->w.get());
    const QList<QLabel*> tekstit = about.findChildren<QLabel*>();
    QCOMPARE(tekstit.size(), 5);  // the picture and four texts
    for (const QLabel* l : tekstit) {
      if (l->text().isEmpty()) continue;  // the picture
      TekstiMahtuu(l);
      for (const QLabel* muu : tekstit)
        if (muu != l && muu->parentWidget() == l->parentWidget())
          QVERIFY2(!l->geometry().intersects(muu->geometry()),
                   qPrintable(l->objectName() + QStringLiteral(" / ") + muu->objectName()));
      QVERIFY(l->parentWidget()->rect().contains(l->geometry()));
    }
  }

  // The outer window, frame included, is centred on the screen the first time it is shown.
  void aboutIsCentredWithItsFrame() {
    auto* about = new AboutBox(ik->w.get());
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    const QRect ruutu = about->screen()->geometry();
    const QRect ulko = about->frameGeometry();
    QVERIFY2(ulko.size() != about->size(), "the platform reports no frame");
    QTRY_COMPARE(about->frameGeometry().topLeft(),
                 QPoint(ruutu.x() + (ruutu.width() - ulko.width()) / 2,
                        ruutu.y() + (ruutu.height() - ulko.height()) / 2));
    about->hide();
  }
};

QTEST_MAIN(TstUlkoasu)
#include "tst_ulkoasu.moc"
