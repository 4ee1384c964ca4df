/*
 * Draws a print job through one QPainter on a paged device and measures text against that same
 * device, so widths and positions share its units. begin() has to succeed before setFont or
 * drawText, which work on the active painter. setFont then replaces the metrics and the declared
 * average that the measuring calls read. newPage and end report failure by returning false.
 */
#include "print/printercanvas.h"

#include <QCoreApplication>
#include <QFont>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QRawFont>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace print {
namespace {

QString FromUtf8(std::string_view text) {
  // The length goes along because a string_view need not end in a null.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

PrinterCanvas::PrinterCanvas(QPrinter& printer)
    : device_(printer), printer_(&printer), metrics_(QFont(), &printer) {}

PrinterCanvas::PrinterCanvas(QPagedPaintDevice& device)
    : device_(device), metrics_(QFont(), &device) {}

PrinterCanvas::~PrinterCanvas() {
  // After end() the painter is inactive, so a finished job is not ended twice.
  if (painter_.isActive()) painter_.end();
}

bool PrinterCanvas::begin() {
  if (!painter_.begin(&device_)) return false;
  metrics_ = QFontMetrics(painter_.font(), &device_);
  return true;
}

void PrinterCanvas::setFont(const std::string& name, int points) {
  QFont font(QString::fromStdString(name));
  // Points to dots with the printer's vertical resolution, rounded to the nearest dot.
  const int dpi = device_.logicalDpiY();
  // Adding 36, half of 72, rounds: 10 points at 300 dpi give 3036 / 72 = 42. The floor of 1 is
  // there because Qt refuses a pixel size of zero.
  font.setPixelSize(std::max(1, (points * dpi + 36) / 72));
  painter_.setFont(font);
  metrics_ = QFontMetrics(painter_.font(), &device_);
  named_ = name;

  // The font that the job actually got, and the average character width it declares:
  // xAvgCharWidth, a signed 16-bit figure at byte 2 of its OS/2 table, in font units.
  const QRawFont raw = QRawFont::fromFont(painter_.font());
  family_ = raw.isValid() ? raw.familyName().toStdString() : std::string();
  declaredAverage_ = 0;
  const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
  if (os2.size() >= 4 && raw.unitsPerEm() > 0) {
    // The table is big-endian; the unsigned casts keep a byte above 0x7F from spreading its sign.
    // Bytes 04 00 give 1024, which at 100 pixels and 2048 units per em becomes 50 dots.
    const auto average = static_cast<std::int16_t>((static_cast<unsigned char>(os2[2]) << 8) |
                                                   static_cast<unsigned char>(os2[3]));
    if (average > 0) {
      declaredAverage_ =
          static_cast<int>(std::lround(average * raw.pixelSize() / raw.unitsPerEm()));
    }
  }
}

int PrinterCanvas::textWidth(std::string_view text) const {
  return metrics_.horizontalAdvance(FromUtf8(text));
}

int PrinterCanvas::textHeight(std::string_view) const {
  return metrics_.height();
}
int PrinterCanvas::averageCharWidth() const {
  // Zero means no usable declaration, so Qt's own average steps in.
  return declaredAverage_ > 0 ? declaredAverage_ : metrics_.averageCharWidth();
}
int PrinterCanvas::charHeight() const {
  return metrics_.ascent() + metrics_.descent();
}
Canvas::FontFace PrinterCanvas::fontFace() const {
  return {named_, family_, painter_.font().pixelSize()};
}
int PrinterCanvas::printableWidth() const {
  return device_.width();
}
int PrinterCanvas::printableHeight() const {
  return device_.height();
}

void PrinterCanvas::drawText(int x, int y, std::string_view text) {
  // Callers give the top of the line, while QPainter wants the baseline, hence the ascent.
  painter_.drawText(QPoint(x, y + metrics_.ascent()), FromUtf8(text));
}

bool PrinterCanvas::newPage() {
  const bool ok = device_.newPage();
  QCoreApplication::processEvents();
  return ok;
}

bool PrinterCanvas::end() {
  // The painter ends first, so that the state read afterwards includes errors from finishing the
  // job.
  const bool ok = painter_.end() && (!printer_ || printer_->printerState() != QPrinter::Error);
  QCoreApplication::processEvents();
  return ok;
}

}  // namespace print
