// The About window: the program's name and version beside a picture of a sailing ship.
#pragma once

#include <QDialog>

class QKeyEvent;

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);

  // The close box closes it with the cancel result (2); the OK button with 1.
  void reject() override;
  void setVisible(bool visible) override;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // Where the outer window of the given size lies centred on the screen.
  QPoint keskella(const QSize& ulko) const;
  // Centres the window with its own frame once the window manager has reported it.
  void keskitaKehyksineen();

  bool naytetty_ = false;      // shown once: later it opens where the user left it
  bool odotaKehysta_ = false;  // first shown, its own frame not known yet
};
