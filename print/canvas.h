// The surface the printer text device lays its text out on: one print job of one printer,
// measured and drawn in the printer's own device units (its dots), with the origin at the
// top-left corner of the page's printable area and y growing downwards. Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace print {

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Sets the font of the job (name, size in points); every measurement below uses it.
  virtual void setFont(const std::string& name, int points) = 0;

  // Size of a text drawn in the current font.
  virtual int textWidth(std::string_view text) const = 0;
  virtual int textHeight(std::string_view text) const = 0;
  // The font's average character width (as the font itself declares it) and its character
  // height (ascent plus descent).
  virtual int averageCharWidth() const = 0;
  virtual int charHeight() const = 0;

  // What the canvas knows of the font the job got: the family named in setFont, the family
  // actually used (another one stands in when the named font is not installed) and its size
  // in device units (the em). Empty names and 0 when the canvas cannot tell.
  struct FontFace {
    std::string named;
    std::string family;
    int em = 0;
  };
  virtual FontFace fontFace() const { return {}; }

  // Size of the printable area of a page.
  virtual int printableWidth() const = 0;
  virtual int printableHeight() const = 0;

  // Draws a text with its top-left corner at (x, y) of the current page.
  virtual void drawText(int x, int y, std::string_view text) = 0;
  // Ends the current page and begins the next one; false when the print system failed.
  virtual bool newPage() = 0;
  // Ends the last page and the job, handing the document to the printer; false when the
  // print system failed. Nothing is drawn after it.
  virtual bool end() = 0;

  // Why the print system failed the last newPage() or end() that answered false, in words
  // for the user; empty when there is nothing clearer to say than the I/O status code.
  virtual std::string failure() const { return {}; }
};

}  // namespace print
