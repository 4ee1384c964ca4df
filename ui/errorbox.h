// The program's error box: the failure's text as plain text, the stop icon, one OK button
// and the application's title as caption, modal to the whole program.
#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// Builds the box (not shown). `text` is shown exactly as given.
QMessageBox* TeeVirheruutu(QWidget* parent, const QString& caption, const QString& text);

// Shows the box and waits until it is closed.
void NaytaVirheruutu(QWidget* parent, const QString& caption, const QString& text);
