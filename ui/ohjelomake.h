// The instructions window: a short numbered guide, shown beside the main window without
// blocking it and closed by a click anywhere in it.
#pragma once

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

class Ohjelomake : public QWidget {
  Q_OBJECT

 public:
  explicit Ohjelomake(QWidget* parent = nullptr);

  // The ten lines of the guide, exactly as shown.
  static QStringList Rivit();

  // Shows the window (where the user last left it) and brings it to the front.
  void nayta();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QPlainTextEdit* memo_ = nullptr;
  bool naytetty_ = false;
  bool painettu_ = false;  // the mouse button went down inside the text
};
