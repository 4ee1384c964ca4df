/*
 * Builds a critical message box with a single button and runs it until it is closed, then gives
 * the activation back to the window that had it.
 */
#include "ui/errorbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

QMessageBox* TeeVirheruutu(QWidget* parent, const QString& caption, const QString& text) {
  auto* box = new QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::ApplicationModal);
  box->setDefaultButton(QMessageBox::Ok);
  box->setEscapeButton(QMessageBox::Ok);
  box->setObjectName(QStringLiteral("Virheruutu"));
  return box;
}

void NaytaVirheruutu(QWidget* parent, const QString& caption, const QString& text) {
  // When the box is closed, the window that was active before is active again.
  const QPointer<QWidget> aktiivinen = QApplication::activeWindow();
  // The parent, and the box with it, may be destroyed while exec() runs its event loop; the
  // pointer is then null and the delete does nothing.
  QPointer<QMessageBox> box = TeeVirheruutu(parent, caption, text);
  box->exec();
  delete box;
  if (aktiivinen && aktiivinen->isVisible()) aktiivinen->activateWindow();
}
