/*
 * Builds a fixed-size window filled by one read-only text field and hides it on a left click. The
 * constructor installs the window as event filter on the field, on the field's viewport and on
 * itself, so eventFilter sees the mouse wherever it lands. Hiding keeps the object and its
 * position, and nayta can show it again.
 */
#include "ui/ohjelomake.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "ui/saavutettavuus.h"
#include "ui/sovellus.h"

QStringList Ohjelomake::Rivit() {
  return {
      QStringLiteral("1. Anna alkupiste ja hyväksy se"),
      QStringLiteral("2. Anna etapin lähtöarvot. Vähintään aika ja matka on annettava. "),
      QStringLiteral("    Nopeutta ei anneta, koska ohjelma laskee sen."),
      QStringLiteral("3. Hyväksy lähtöarvot"),
      QStringLiteral("4. Laskenapilla ohjelma laskee tulokset"),
      QStringLiteral("5. Perunapilla voit perua annetut arvot ja antaa uudet arvot "),
      QStringLiteral("6. Lopetanapilla ohjelma näyttää alkupisteen ja viimeisen pisteen välisen"),
      QStringLiteral("    pääsuunnan ja päämatkan"),
      QStringLiteral("7. Ohjelman päävalikosta voit tulostaa lasketut tulokset tulostimelle"),
      QStringLiteral("8. Suljepainike sulkee koko ohjelman"),
  };
}

Ohjelomake::Ohjelomake(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  AsennaSaavutettavuus();
  const double s = LomakkeenSkaala();
  // Rounds to whole pixels: at scale 1.25 the width 353 becomes 441.
  auto S = [s](int px) { return qRound(px * s); };
  setObjectName(QStringLiteral("Ohjelomake"));
  setWindowTitle(QStringLiteral("Ohjeet"));
  setFont(LomakkeenFontti());
  setFixedSize(S(353), S(153));

  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("Memo1"));
  memo_->setAccessibleName(QStringLiteral("Ohjeteksti"));
  memo_->setGeometry(0, 0, S(353), S(153));
  memo_->document()->setDocumentMargin(2);
  memo_->setPlainText(Rivit().join(u'\n'));
  memo_->setReadOnly(true);
  // Must follow setReadOnly, which sets the interaction flags itself and would undo the keyboard
  // selection.
  memo_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With both bars off the text has to fit the window; longer lines wrap and take height.
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette p = memo_->palette();
  p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
  p.setColor(QPalette::Text, p.color(QPalette::WindowText));
  memo_->setPalette(p);
  // A scroll area receives its mouse events on the viewport, so a filter on the field alone would
  // miss clicks on the text.
  memo_->viewport()->installEventFilter(this);
  memo_->installEventFilter(this);
  installEventFilter(this);
  setFocusProxy(memo_);
}

void Ohjelomake::nayta() {
  // Only the first call places the window; later calls leave its position alone.
  if (!naytetty_) {
    naytetty_ = true;
    move(357, 171);
  }
  show();
  raise();
  activateWindow();
}

bool Ohjelomake::eventFilter(QObject* watched, QEvent* e) {
  // A click anywhere in the window, pressed and released inside it, closes it.
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(e);
    auto* w = qobject_cast<QWidget*>(watched);
    if (me->button() == Qt::LeftButton && w) {
      // The position is relative to the watched widget, so it is tested against that widget's own
      // rectangle.
      const bool sisalla = w->rect().contains(me->position().toPoint());
      if (e->type() == QEvent::MouseButtonPress) {
        painettu_ = sisalla;
      } else if (painettu_) {
        // Cleared even when the release is outside, so dragging out cancels the click.
        painettu_ = false;
        if (sisalla) {
          hide();
          return true;
        }
      }
    }
  }
  return QWidget::eventFilter(watched, e);
}
