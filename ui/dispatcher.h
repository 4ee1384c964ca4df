// The main window's event dispatch: turns the toolkit's focus changes, mouse presses and
// key presses into the window's exit, enter and click handlers in the order the program
// relies on, and shows a failure raised by any handler in the error box.
//
// Rules kept here:
// - Focus moving from control A to control B of the window (Tab, Shift+Tab, a mouse click,
//   an arrow key from a button) runs A's exit handler, then B's enter handler. Focus
//   leaving for another window, the menu or a drop-down list and coming back to the same
//   control runs nothing.
// - A button's click handler runs on the toolkit's click (mouse released over it, Space).
// - Enter on a focused button clicks it; Enter on a field, a closed list or the grid clicks
//   the default button, without moving the focus and without exit or enter handlers.
// - Alt and a button's underlined letter click the first enabled button, in creation
//   order, with that letter, without moving the focus; while a button or the grid has the
//   focus the letter alone does the same.
// - Arrow keys move the focus only from a button, to the next or previous enabled control
//   of the panel.
// - A failure is shown in the error box. When it happened while the focus moved on a
//   mouse press, the press is cancelled, so the click it would have made does not happen.
//   After a failure of the exit handler the enter handler of the control moved to still
//   runs, once the box is closed.
#pragma once

#include <QAbstractButton>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QKeyEvent;

class Dispatcher : public QObject {
  Q_OBJECT

 public:
  // A handler and the name it is known by in the trace.
  struct Handler {
    QString name;
    std::function<void()> run;
    explicit operator bool() const { return static_cast<bool>(run); }
  };
  enum class Kind { Field, List, Button, Grid };
  using ErrorBox = std::function<void(const QString& caption, const QString& text)>;
  using Trace = std::function<void(const QString& handlerName)>;

  // `window` is the main window whose controls are dispatched.
  explicit Dispatcher(QWidget* window);
  ~Dispatcher() override;

  // Registers a control, in tab order. `inPanel`: arrow keys move among these.
  void addControl(QWidget* control, Kind kind, bool inPanel, Handler exit = {}, Handler enter = {});
  // Registers a button's click handler; buttons are registered in creation order, the
  // order in which the accelerator letters and the default button are looked up.
  void addButton(QAbstractButton* button, Handler click);
  // The button Enter clicks from a field, a list or the grid.
  void setDefaultButton(QAbstractButton* button) { default_ = button; }
  // Chains the toolkit's tab order through the registered controls.
  void applyTabOrder() const;

  // Caption of the error box (the application's title).
  void setCaption(const QString& caption) { caption_ = caption; }
  const QString& caption() const { return caption_; }
  // Replaces how a failure is shown (for example to record it without a modal box).
  void setErrorBox(ErrorBox box) { errorBox_ = std::move(box); }
  // Called with a handler's name just before it runs.
  void setTrace(Trace trace) { trace_ = std::move(trace); }

  // Runs a handler and shows its failure in the error box; true when it did not fail.
  bool run(const Handler& handler);
  // Clicks a button: runs its click handler when the button is enabled. No focus moves.
  void click(QAbstractButton* button);

  // The control that holds the window's focus as far as the handlers know.
  QWidget* current() const { return current_; }
  // The registered control that `w` is or lies in, or nullptr.
  QWidget* controlOf(QWidget* w) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Control {
    QWidget* widget = nullptr;
    Kind kind = Kind::Field;
    bool inPanel = false;
    Handler exit, enter;
  };
  struct Button {
    QAbstractButton* button = nullptr;
    Handler click;
  };

  void focusChanged(QWidget* old, QWidget* now);
  bool keyPress(QWidget* control, QKeyEvent* event);
  QAbstractButton* buttonForLetter(QChar letter) const;
  void moveInPanel(QWidget* from, bool forward);
  const Control* find(QWidget* w) const;
  const Button* findButton(QAbstractButton* b) const;
  void showError(const QString& message);

  QPointer<QWidget> window_;
  QList<Control> controls_;
  QList<Button> buttons_;
  QPointer<QAbstractButton> default_;
  QPointer<QWidget> current_;
  // The reason of the last focus-in of a registered control, and which one it was.
  QPointer<QWidget> focusInControl_;
  int focusInReason_ = 0;
  // A mouse press whose focus move failed: the press on this control is cancelled.
  QPointer<QWidget> cancelPress_;
  QString caption_;
  ErrorBox errorBox_;
  Trace trace_;
};
