// The printer text device: a text output file whose characters are laid out on the pages of
// a print job. Tab (9), line feed (10), form feed (12) and carriage return (13) control the
// layout; every other character is text, drawn in runs that end at the next control
// character. Each operation leaves an I/O status, read and cleared by ioResult().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "print/canvas.h"

namespace print {

// I/O status codes of the device.
inline constexpr int kIoOk = 0;
inline constexpr int kIoPrintFailed = 101;  // the print system failed a page or the job
inline constexpr int kIoNotOpen = 103;      // written or closed while not open

// The average character width that sets the tab stops (8 of it apart): the font's own,
// except where another font stands in for the one named: then the width the named font
// declares, at the size of the job's font, so that the stops lie where the named font
// would put them.
int TabCharWidth(const Canvas& canvas);

class TextDevice {
 public:
  // Takes over a canvas whose job has started: the pen goes to the top-left corner, and the
  // right and bottom limits are the printable size the canvas reports now.
  void open(Canvas& canvas);

  // Writes characters. After a failed status, writes do nothing until the status is read.
  void write(std::string_view text);
  void write(char c) { write(std::string_view(&c, 1)); }
  void write(std::int32_t i);
  // Ends a line: carriage return and line feed.
  void writeLn() { write(std::string_view("\r\n", 2)); }

  // Lays out any text still pending and ends the job. The canvas is let go even when the
  // job fails.
  void close();

  bool isOpen() const { return canvas_ != nullptr; }
  // The status of the operations since it was last read; reading clears it.
  int ioResult();

  // Where the next text goes, and the height of the current line (0 while nothing has been
  // drawn on it).
  int penX() const { return x_; }
  int penY() const { return y_; }
  int lineHeight() const { return lineHeight_; }

 private:
  void fail(int code);
  void flushRun();
  void drawRun(std::string_view run);
  void tab();
  void newLine();
  void newPage();

  Canvas* canvas_ = nullptr;
  int x_ = 0, y_ = 0;
  int right_ = 0, bottom_ = 0;
  int lineHeight_ = 0;
  std::string pending_;  // text of the run not yet laid out
  int status_ = kIoOk;
};

}  // namespace print
