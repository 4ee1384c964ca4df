#include "ui/dispatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>
#include <exception>

#include "ui/errorbox.h"
#include "ui/sovellus.h"

namespace {

// The underlined letter of a caption ("&Laske" gives 'L'), or a null character.
QChar AlleviivattuKirjain(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption.at(i) != u'&') continue;
    if (caption.at(i + 1) == u'&') {
      ++i;  // "&&" is a plain ampersand
      continue;
    }
    return caption.at(i + 1).toUpper();
  }
  return {};
}

// The letter a key stands for, upper case, or a null character.
QChar NappaimenKirjain(const QKeyEvent* event) {
  const int key = event->key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return QChar(key);
  if (key > 0 && key <= 0xff && QChar(key).isLetter()) return QChar(key).toUpper();
  const QString text = event->text();
  if (text.size() == 1 && text.at(0).isLetter()) return text.at(0).toUpper();
  return {};
}

}  // namespace

Dispatcher::Dispatcher(QWidget* window) : window_(window) {
  errorBox_ = [this](const QString& caption, const QString& text) {
    NaytaVirheruutu(window_, caption, text);
  };
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, &Dispatcher::focusChanged);
}

Dispatcher::~Dispatcher() {
  if (qApp) qApp->removeEventFilter(this);
}

void Dispatcher::addControl(QWidget* control, Kind kind, bool inPanel, Handler exit,
                            Handler enter) {
  controls_.append(Control{control, kind, inPanel, std::move(exit), std::move(enter)});
}

void Dispatcher::addButton(QAbstractButton* button, Handler click) {
  buttons_.append(Button{button, click});
  // The toolkit's own click: the mouse released over the button, or Space.
  connect(button, &QAbstractButton::clicked, this, [this, button] {
    if (const Button* b = findButton(button)) {
      const Handler h = b->click;
      run(h);
    }
  });
  // The letter is served by this dispatcher, which does not move the focus: the toolkit's
  // own mnemonic would.
  button->setShortcut(QKeySequence());
}

void Dispatcher::applyTabOrder() const {
  for (qsizetype i = 0; i + 1 < controls_.size(); ++i)
    QWidget::setTabOrder(controls_.at(i).widget, controls_.at(i + 1).widget);
}

bool Dispatcher::run(const Handler& handler) {
  if (!handler) return true;
  if (trace_ && !handler.name.isEmpty()) trace_(handler.name);
  try {
    handler.run();
    return true;
  } catch (const std::exception& e) {
    showError(QString::fromUtf8(e.what()));
  } catch (...) {
    showError(QString());
  }
  return false;
}

void Dispatcher::click(QAbstractButton* button) {
  if (!button || !button->isEnabled() || !button->isVisible()) return;
  if (const Button* b = findButton(button)) {
    const Handler h = b->click;
    run(h);
  }
}

QWidget* Dispatcher::controlOf(QWidget* w) const {
  while (w) {
    if (find(w)) return w;
    if (w->isWindow()) return nullptr;
    w = w->parentWidget();
  }
  return nullptr;
}

const Dispatcher::Control* Dispatcher::find(QWidget* w) const {
  for (const Control& c : controls_)
    if (c.widget == w) return &c;
  return nullptr;
}

const Dispatcher::Button* Dispatcher::findButton(QAbstractButton* b) const {
  for (const Button& x : buttons_)
    if (x.button == b) return &x;
  return nullptr;
}

void Dispatcher::showError(const QString& message) {
  if (errorBox_) errorBox_(caption_, VirheruudunTeksti(message));
}

void Dispatcher::focusChanged(QWidget* /*old*/, QWidget* now) {
  QWidget* to = controlOf(now);
  // Focus going to another window, the menu or a drop-down list, and coming back to the
  // control that had it, is no move between controls.
  if (!to || to->window() != window_ || to == current_) return;
  QWidget* from = current_;
  const bool byMouse = focusInControl_ == to && focusInReason_ == Qt::MouseFocusReason;
  current_ = to;

  bool ok = true;
  if (const Control* c = from ? find(from) : nullptr) {
    const Handler exit = c->exit;
    ok = run(exit);
  }
  // The exit handler may have moved the focus on (a control switched off while it had the
  // focus passes it on); then that move has run its own handlers.
  if (current_ == to && to->isEnabled()) {
    if (const Control* c = find(to)) {
      const Handler enter = c->enter;
      ok = run(enter) && ok;
    }
  }
  // A failure while the mouse button is down on the control cancels the press, so the
  // click it would have made does not happen.
  if (!ok && byMouse) cancelPress_ = to;
}

bool Dispatcher::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn: {
      if (auto* w = qobject_cast<QWidget*>(watched); w && find(w)) {
        focusInControl_ = w;
        focusInReason_ = static_cast<QFocusEvent*>(event)->reason();
      }
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      if (!cancelPress_) break;
      auto* w = qobject_cast<QWidget*>(watched);
      if (!w) break;
      QWidget* target = cancelPress_;
      cancelPress_ = nullptr;
      if (w == target || target->isAncestorOf(w)) return true;
      break;
    }
    case QEvent::KeyPress: {
      auto* w = qobject_cast<QWidget*>(watched);
      if (!w || !window_ || w->window() != window_) break;
      QWidget* control = controlOf(w);
      if (control && keyPress(control, static_cast<QKeyEvent*>(event))) return true;
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

bool Dispatcher::keyPress(QWidget* control, QKeyEvent* event) {
  const Control* c = find(control);
  if (!c) return false;
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  const bool isButton = c->kind == Kind::Button;

  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
    // A focused button takes Enter itself; anywhere else Enter is the default button's.
    click(isButton ? qobject_cast<QAbstractButton*>(control) : default_.data());
    return true;
  }

  const QChar letter = NappaimenKirjain(event);
  if (!letter.isNull() && !(mods & (Qt::ControlModifier | Qt::MetaModifier))) {
    if (mods & Qt::AltModifier) {
      if (QAbstractButton* b = buttonForLetter(letter))
        click(b);
      else
        QApplication::beep();
      return true;
    }
    if (isButton || c->kind == Kind::Grid) {
      if (QAbstractButton* b = buttonForLetter(letter)) {
        click(b);
        return true;
      }
    }
  }

  // In a closed list Left and Right pick the previous and the next item, as Up and Down do.
  if (c->kind == Kind::List && mods == Qt::NoModifier &&
      (key == Qt::Key_Left || key == Qt::Key_Right)) {
    QKeyEvent pystysuunta(QEvent::KeyPress, key == Qt::Key_Left ? Qt::Key_Up : Qt::Key_Down,
                          event->modifiers());
    QCoreApplication::sendEvent(control, &pystysuunta);
    return true;
  }

  if (isButton && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    switch (key) {
      case Qt::Key_Right:
      case Qt::Key_Down:
        moveInPanel(control, true);
        return true;
      case Qt::Key_Left:
      case Qt::Key_Up:
        moveInPanel(control, false);
        return true;
      default:
        break;
    }
  }
  return false;
}

QAbstractButton* Dispatcher::buttonForLetter(QChar letter) const {
  for (const Button& b : buttons_) {
    if (!b.button || !b.button->isEnabled() || !b.button->isVisible()) continue;
    if (AlleviivattuKirjain(b.button->text()) == letter) return b.button;
  }
  return nullptr;
}

void Dispatcher::moveInPanel(QWidget* from, bool forward) {
  QList<QWidget*> panel;
  for (const Control& c : controls_)
    if (c.inPanel) panel.append(c.widget);
  const qsizetype n = panel.size();
  const qsizetype start = panel.indexOf(from);
  if (start < 0) return;
  for (qsizetype step = 1; step < n; ++step) {
    QWidget* w = panel.at(((start + (forward ? step : -step)) % n + n) % n);
    if (w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}
