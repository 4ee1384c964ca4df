// The canvas of a job on a QPrinter, drawn with a QPainter in the printer's device units.
// Handing a finished page to the printer (a new page, the end of the job) lets pending
// window events run.
#pragma once

#include <QFontMetrics>
#include <QPainter>

#include "print/canvas.h"

class QPrinter;

namespace print {

class PrinterCanvas : public Canvas {
 public:
  explicit PrinterCanvas(QPrinter& printer);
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
  int averageCharWidth() const override;
  int charHeight() const override;
  int printableWidth() const override;
  int printableHeight() const override;
  void drawText(int x, int y, std::string_view text) override;
  bool newPage() override;
  bool end() override;

 private:
  QPrinter& printer_;
  QPainter painter_;
  QFontMetrics metrics_;
};

}  // namespace print
