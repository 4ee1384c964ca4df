// The canvas of a job on a QPrinter (or on any paged device, such as a PDF writer), drawn with
// a QPainter in the device's units. Handing a finished page to the printer (a new page, the
// end of the job) lets pending window events run.
#pragma once

#include <QFontMetrics>
#include <QPainter>

#include "print/canvas.h"

class QPagedPaintDevice;
class QPrinter;

namespace print {

class PrinterCanvas : public Canvas {
 public:
  explicit PrinterCanvas(QPrinter& printer);
  explicit PrinterCanvas(QPagedPaintDevice& device);
  ~PrinterCanvas() override;  // ends a job still open
  PrinterCanvas(const PrinterCanvas&) = delete;
  PrinterCanvas& operator=(const PrinterCanvas&) = delete;

  // Starts the job; false when the printer cannot be drawn on.
  bool begin();

  // The font at `points` converted with the printer's vertical resolution.
  void setFont(const std::string& name, int points) override;
  const QFont& font() const { return painter_.font(); }

  int textWidth(std::string_view text) const override;
  int textHeight(std::string_view text) const override;
  // The average character width that the font's OS/2 table declares, at the font's size.
  int averageCharWidth() const override;
  int charHeight() const override;
  FontFace fontFace() const override;
  int printableWidth() const override;
  int printableHeight() const override;
  void drawText(int x, int y, std::string_view text) override;
  bool newPage() override;
  bool end() override;

 private:
  QPagedPaintDevice& device_;
  QPrinter* printer_ = nullptr;  // when the device is a printer
  QPainter painter_;
  QFontMetrics metrics_;
  std::string named_;        // the family given to setFont
  std::string family_;       // the family the job got for it
  int declaredAverage_ = 0;  // the average character width that font declares; 0: none
};

}  // namespace print
