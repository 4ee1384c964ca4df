// A one-line masked entry field: shows a MaskModel and feeds it keys, mouse presses, the
// clipboard and input-method text, so that nothing reaches the text except through the
// model's editing rules. QLineEdit::text() is the display; the text the program reads is
// maskText(), and a text is written with setMaskText() (QLineEdit::setText and the other
// QLineEdit editing slots would go around the mask).
//
// Focus: gaining it by Tab, Backtab, a shortcut or setFocus() selects every position; by a
// mouse press, the cursor goes to the pressed place; coming back from a menu or another
// window leaves the field as it was. It never refuses to lose the focus. Enter, Return and
// Alt+key are left to the window; Escape puts back the text from when the field last gained
// the focus. A refused character beeps through QApplication::beep().
#pragma once

#include <QLineEdit>
#include <QString>

#include "mask/maskmodel.h"

class QMenu;

class MaskEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit MaskEdit(const QString& mask, QWidget* parent = nullptr);
  // With a start text written as by setMaskText(), laid out once.
  MaskEdit(const QString& mask, const QString& text, QWidget* parent = nullptr);

  // The text read: every shown character for a mask with flag "1", only the editable
  // positions (empty ones at the end left out) for flag "0".
  QString maskText() const;
  // Writes a text fitted to the template.
  void setMaskText(const QString& text);

  // The time separator the locale shows: the first character of its short time format that
  // is not a letter (":" when there is none).
  static QChar localeTimeSeparator();

 signals:
  void maskTextChanged();  // every change of the text, typed or written
  void refused();          // a character was refused (the field has beeped)
  // After the field has gained or lost the focus, with the reason (Qt::MouseFocusReason for a
  // click, Qt::TabFocusReason or Qt::BacktabFocusReason for the keyboard).
  void focusEntered(Qt::FocusReason reason);
  void focusLeft(Qt::FocusReason reason);

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void typeText(const QString& text);
  void cutToClipboard();
  void copyToClipboard();
  void pasteFromClipboard();
  QMenu* makeContextMenu();
  std::size_t positionAt(const QPoint& pos);
  // Shows the model: its display as the line edit's text and, while the field has the focus,
  // its selection; reports a change of the text read.
  void sync();

  MaskModel model_;
  QString shownText_;  // the display at the last sync
  bool everFocused_ = false;
  bool dragging_ = false;
  bool keepSelection_ = false;  // show the selection without the focus
};
