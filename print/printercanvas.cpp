#include "print/printercanvas.h"

#include <QCoreApplication>
#include <QFont>
#include <QPrinter>
#include <QString>
#include <algorithm>

namespace print {
namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

PrinterCanvas::PrinterCanvas(QPrinter& printer) : printer_(printer), metrics_(QFont(), &printer) {}

PrinterCanvas::~PrinterCanvas() {
  if (painter_.isActive()) painter_.end();
}

bool PrinterCanvas::begin() {
  if (!painter_.begin(&printer_)) return false;
  metrics_ = QFontMetrics(painter_.font(), &printer_);
  return true;
}

void PrinterCanvas::setFont(const std::string& name, int points) {
  QFont font(QString::fromStdString(name));
  // Points to dots with the printer's vertical resolution, rounded to the nearest dot.
  const int dpi = printer_.logicalDpiY();
  font.setPixelSize(std::max(1, (points * dpi + 36) / 72));
  painter_.setFont(font);
  metrics_ = QFontMetrics(painter_.font(), &printer_);
}

int PrinterCanvas::textWidth(std::string_view text) const {
  return metrics_.horizontalAdvance(FromUtf8(text));
}

int PrinterCanvas::textHeight(std::string_view) const {
  return metrics_.height();
}
int PrinterCanvas::averageCharWidth() const {
  return metrics_.averageCharWidth();
}
int PrinterCanvas::charHeight() const {
  return metrics_.ascent() + metrics_.descent();
}
int PrinterCanvas::printableWidth() const {
  return printer_.width();
}
int PrinterCanvas::printableHeight() const {
  return printer_.height();
}

void PrinterCanvas::drawText(int x, int y, std::string_view text) {
  painter_.drawText(QPoint(x, y + metrics_.ascent()), FromUtf8(text));
}

bool PrinterCanvas::newPage() {
  const bool ok = printer_.newPage();
  QCoreApplication::processEvents();
  return ok;
}

bool PrinterCanvas::end() {
  const bool ok = painter_.end() && printer_.printerState() != QPrinter::Error;
  QCoreApplication::processEvents();
  return ok;
}

}  // namespace print
