#include "ui/maskedit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Positions of the model count characters; the line edit counts UTF-16 units.
int Utf16Index(const std::u32string& s, std::size_t i) {
  int units = 0;
  for (std::size_t k = 0; k < i && k < s.size(); ++k) units += s[k] > 0xFFFF ? 2 : 1;
  return units;
}

std::size_t CharIndex(const std::u32string& s, int units) {
  std::size_t i = 0;
  for (int u = 0; i < s.size() && u < units; ++i) u += s[i] > 0xFFFF ? 2 : 1;
  return i;
}

QString WithShortcut(const QString& caption, QKeySequence::StandardKey key) {
  const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
  return keys.isEmpty() ? caption : caption + QLatin1Char('\t') + keys;
}

}  // namespace

MaskEdit::MaskEdit(const QString& mask, QWidget* parent) : MaskEdit(mask, QString(), parent) {}

MaskEdit::MaskEdit(const QString& mask, const QString& text, QWidget* parent)
    : QLineEdit(parent), model_(mask.toStdU32String(), localeTimeSeparator().unicode()) {
  setFocusPolicy(Qt::StrongFocus);
  // Every character comes in as a key event and goes through the mask; drops and the
  // line edit's own editing paths are shut off.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAcceptDrops(false);
  setDragEnabled(false);
  if (!text.isEmpty()) model_.setText(text.toStdU32String());
  QLineEdit::setText(QString::fromStdU32String(model_.display()));
  shownText_ = QLineEdit::text();
}

QChar MaskEdit::localeTimeSeparator() {
  const QString format = QLocale().timeFormat(QLocale::ShortFormat);
  for (const QChar c : format) {
    if (!c.isLetter()) return c;
  }
  return QLatin1Char(':');
}

QString MaskEdit::maskText() const {
  return QString::fromStdU32String(model_.text());
}

void MaskEdit::setMaskText(const QString& text) {
  model_.setText(text.toStdU32String());
  sync();
}

void MaskEdit::sync() {
  const std::u32string display = model_.display();
  const QString shown = QString::fromStdU32String(display);
  if (QLineEdit::text() != shown) QLineEdit::setText(shown);
  if (hasFocus() || keepSelection_) {
    const int from = Utf16Index(display, model_.selectionStart());
    const int to = Utf16Index(display, model_.selectionEnd());
    if (from == to) {
      setCursorPosition(from);
    } else if (Utf16Index(display, model_.caret()) == from) {
      setSelection(to, from - to);  // the cursor at the start of the selection
    } else {
      setSelection(from, to - from);
    }
  } else {
    deselect();
  }
  if (shown != shownText_) {
    shownText_ = shown;
    emit maskTextChanged();
  }
}

void MaskEdit::typeText(const QString& text) {
  for (const char32_t c : text.toStdU32String()) {
    if (!model_.type(c)) {
      QApplication::beep();
      emit refused();
    }
  }
  sync();
}

void MaskEdit::cutToClipboard() {
  const std::u32string taken = model_.cut();
  if (!taken.empty()) QGuiApplication::clipboard()->setText(QString::fromStdU32String(taken));
  sync();
}

void MaskEdit::copyToClipboard() {
  const std::u32string selected = model_.selectedText();
  if (!selected.empty()) {
    QGuiApplication::clipboard()->setText(QString::fromStdU32String(selected));
  }
}

void MaskEdit::pasteFromClipboard() {
  model_.paste(QGuiApplication::clipboard()->text().toStdU32String());
  sync();
}

bool MaskEdit::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    // Keys the field acts on (or deliberately swallows) are not window shortcuts while it
    // has the focus.
    auto* k = static_cast<QKeyEvent*>(e);
    const bool plain = !(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    if (plain && (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Up ||
                  k->key() == Qt::Key_Down || k->key() == Qt::Key_Insert)) {
      e->accept();
      return true;
    }
  }
  return QLineEdit::event(e);
}

void MaskEdit::keyPressEvent(QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  const bool shift = mods & Qt::ShiftModifier;
  const bool ctrl = mods & Qt::ControlModifier;
  const bool alt = mods & Qt::AltModifier;
  const int key = e->key();

  // Enter clicks the window's default button, Alt and a letter its accelerators.
  if (key == Qt::Key_Return || key == Qt::Key_Enter || (alt && !ctrl)) {
    e->ignore();
    return;
  }
  e->accept();
  if (e->matches(QKeySequence::Cut) || (ctrl && !shift && key == Qt::Key_X) ||
      (shift && !ctrl && key == Qt::Key_Delete)) {
    cutToClipboard();
    return;
  }
  if (e->matches(QKeySequence::Copy) || (ctrl && !shift && key == Qt::Key_C) ||
      (ctrl && !shift && key == Qt::Key_Insert)) {
    copyToClipboard();
    return;
  }
  if (e->matches(QKeySequence::Paste) || (ctrl && !shift && key == Qt::Key_V) ||
      (shift && !ctrl && key == Qt::Key_Insert)) {
    pasteFromClipboard();
    return;
  }
  if (e->matches(QKeySequence::SelectAll)) {
    model_.selectAll();
    sync();
    return;
  }
  switch (key) {
    case Qt::Key_Escape:
      model_.escape();
      break;
    case Qt::Key_Left:
      model_.left(shift);
      break;
    case Qt::Key_Right:
      model_.right(shift);
      break;
    case Qt::Key_Home:
      model_.home(shift);
      break;
    case Qt::Key_End:
      model_.end(shift);
      break;
    case Qt::Key_Delete:
      model_.deleteSelection();
      break;
    case Qt::Key_Backspace:
      model_.backspace();
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Insert:  // always in overwrite mode
      return;
    default: {
      const QString text = e->text();
      if (ctrl || text.isEmpty() || !text.front().isPrint()) {
        e->ignore();
        return;
      }
      typeText(text);
      return;
    }
  }
  sync();
}

void MaskEdit::inputMethodEvent(QInputMethodEvent* e) {
  // Composed text goes through the mask like typed characters; the preedit is not shown.
  if (!e->commitString().isEmpty()) typeText(e->commitString());
  e->accept();
}

void MaskEdit::focusInEvent(QFocusEvent* e) {
  const Qt::FocusReason reason = e->reason();
  QLineEdit::focusInEvent(e);
  switch (reason) {
    case Qt::MouseFocusReason:
      model_.enter(false);  // the press that follows places the cursor
      break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
      // Coming back from another window or a menu: the field continues as it was, unless
      // this is the first focus of the window's life.
      if (!everFocused_) model_.enter(true);
      break;
    default:
      model_.enter(true);
      break;
  }
  everFocused_ = true;
  keepSelection_ = true;
  sync();
  emit focusEntered(reason);
}

void MaskEdit::focusOutEvent(QFocusEvent* e) {
  dragging_ = false;
  // Like any line edit, the field keeps showing its selection while a menu or another
  // window has the focus.
  keepSelection_ =
      e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason;
  QLineEdit::focusOutEvent(e);
  sync();
  emit focusLeft(e->reason());
}

std::size_t MaskEdit::positionAt(const QPoint& pos) {
  return CharIndex(model_.display(), cursorPositionAt(pos));
}

void MaskEdit::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    model_.clickAt(positionAt(e->position().toPoint()));
    dragging_ = true;
    sync();
  }
  e->accept();
}

void MaskEdit::mouseMoveEvent(QMouseEvent* e) {
  if (dragging_ && (e->buttons() & Qt::LeftButton)) {
    model_.dragTo(positionAt(e->position().toPoint()));
    sync();
  }
  e->accept();
}

void MaskEdit::mouseReleaseEvent(QMouseEvent* e) {
  // No middle-button paste of the selection: nothing enters but through the mask.
  if (e->button() == Qt::LeftButton) dragging_ = false;
  e->accept();
}

void MaskEdit::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    model_.selectAll();
    sync();
  }
  e->accept();
}

QMenu* MaskEdit::makeContextMenu() {
  // The toolkit's own items and words (translated with the toolkit), each done through the
  // mask: undo puts back the text from when the field gained the focus, as Escape does;
  // there is nothing to redo.
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("Kenttavalikko"));
  const bool selected = model_.selectionStart() != model_.selectionEnd();
  menu->addAction(QLineEdit::tr("&Undo"), this,
                  [this] {
                    model_.escape();
                    sync();
                  })
      ->setEnabled(model_.canEscape());
  menu->addSeparator();
  menu->addAction(WithShortcut(QLineEdit::tr("Cu&t"), QKeySequence::Cut), this,
                  [this] { cutToClipboard(); })
      ->setEnabled(selected);
  menu->addAction(WithShortcut(QLineEdit::tr("&Copy"), QKeySequence::Copy), this,
                  [this] { copyToClipboard(); })
      ->setEnabled(selected);
  menu->addAction(WithShortcut(QLineEdit::tr("&Paste"), QKeySequence::Paste), this,
                  [this] { pasteFromClipboard(); })
      ->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
  menu->addAction(QLineEdit::tr("Delete"), this,
                  [this] {
                    model_.deleteSelection();
                    sync();
                  })
      ->setEnabled(selected);
  menu->addSeparator();
  menu->addAction(WithShortcut(QLineEdit::tr("Select All"), QKeySequence::SelectAll), this, [this] {
    model_.selectAll();
    sync();
  });
  return menu;
}

void MaskEdit::contextMenuEvent(QContextMenuEvent* e) {
  QMenu* menu = makeContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(e->globalPos());
  e->accept();
}

void MaskEdit::dragEnterEvent(QDragEnterEvent* e) {
  e->ignore();
}
void MaskEdit::dragMoveEvent(QDragMoveEvent* e) {
  e->ignore();
}
void MaskEdit::dropEvent(QDropEvent* e) {
  e->ignore();
}
