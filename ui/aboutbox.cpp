#include "ui/aboutbox.h"

#include <qdrawutil.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "ui/kuvat.h"
#include "ui/sovellus.h"

namespace {

// A panel with a lowered outer and a raised inner bevel.
class Kaksoisreuna : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    qDrawShadePanel(&p, rect(), palette(), true, 1);
    qDrawShadePanel(&p, rect().adjusted(1, 1, -1, -1), palette(), false, 1);
  }
};

}  // namespace

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  const double s = LomakkeenSkaala();
  auto S = [s](int px) { return qRound(px * s); };
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("Ohjelma"));
  setFont(LomakkeenFontti());
  setFixedSize(S(249), S(172));

  auto* paneeli = new Kaksoisreuna(this);
  paneeli->setObjectName(QStringLiteral("Panel1"));
  paneeli->setGeometry(S(8), S(8), S(233), S(121));

  auto* kuva = new QLabel(paneeli);
  kuva->setObjectName(QStringLiteral("ProgramIcon"));
  kuva->setPixmap(QPixmap::fromImage(LaivanKuva()));
  kuva->setScaledContents(true);
  kuva->setGeometry(S(8), S(8), S(73), S(73));
  kuva->setAccessibleName(QStringLiteral("Purjelaiva"));

  // Each label has the room up to the panel's edge (or the next label), which its text fits.
  auto teksti = [&](const char* nimi, const QString& t, int x, int y, int w, int h) {
    auto* l = new QLabel(t, paneeli);
    l->setObjectName(QString::fromLatin1(nimi));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setGeometry(S(x), S(y), S(w), S(h));
    return l;
  };
  teksti("ProductName", QStringLiteral("RUVELO"), 88, 16, 143, 24);
  teksti("Version", QStringLiteral("Versio 1.0.0.0"), 88, 40, 143, 24);
  // The "T" reaches a pixel left of where the text starts: the label starts a pixel earlier.
  teksti("Tekijateksti", QStringLiteral("Tekijät:"), 22, 96, 58, 23)->setIndent(S(1));
  QLabel* tekijat = teksti("Label1", QStringLiteral("RUVELO-ryhmä"), 80, 92, 151, 27);
  QFont kasiala = font();
  kasiala.setFamilies({QStringLiteral("Dom Casual"), QStringLiteral("Comic Sans MS"),
                       QStringLiteral("URW Chancery L"), QStringLiteral("Z003")});
  kasiala.setStyleHint(QFont::Cursive);
  kasiala.setPointSize(12);
  kasiala.setItalic(true);
  tekijat->setFont(kasiala);
  QPalette sininen = tekijat->palette();
  sininen.setColor(QPalette::WindowText, QColor(0, 0, 255));
  tekijat->setPalette(sininen);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setGeometry(S(87), S(140), S(75), S(25));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  ok->setFocus();
}

void AboutBox::reject() {
  done(2);
}

QPoint AboutBox::keskella(const QSize& ulko) const {
  const QScreen* ruutu = screen();
  if (!ruutu) return pos();
  const QRect r = ruutu->geometry();
  return {r.x() + qMax(0, (r.width() - ulko.width()) / 2),
          r.y() + qMax(0, (r.height() - ulko.height()) / 2)};
}

void AboutBox::setVisible(bool visible) {
  if (visible && !naytetty_) {
    // Centred on the screen with its frame the first time; afterwards where the user left
    // it. Until the window manager has framed this window its frame is taken to be the
    // main window's.
    naytetty_ = true;
    QSize ulko = size();
    if (const QWidget* p = parentWidget(); p && p->isVisible())
      ulko += p->frameGeometry().size() - p->geometry().size();
    move(keskella(ulko));
    odotaKehysta_ = true;
  }
  if (!visible) odotaKehysta_ = false;
  QDialog::setVisible(visible);
  if (visible) {
    keskitaKehyksineen();
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("OKButton"))) ok->setFocus();
  }
}

void AboutBox::keskitaKehyksineen() {
  if (!odotaKehysta_) return;
  const QRect ulko = frameGeometry();
  if (ulko.size() == size()) return;  // no frame reported yet
  odotaKehysta_ = false;
  const QPoint paikka = keskella(ulko.size());
  if (ulko.topLeft() != paikka) move(paikka);
}

bool AboutBox::event(QEvent* e) {
  const bool tulos = QDialog::event(e);
  // The window manager reports the frame after it has put the window on the screen, which
  // moves the client area.
  if (odotaKehysta_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize ||
                        e->type() == QEvent::WindowActivate))
    keskitaKehyksineen();
  return tulos;
}

void AboutBox::keyPressEvent(QKeyEvent* e) {
  // The window has no cancel button: Escape does nothing.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}
