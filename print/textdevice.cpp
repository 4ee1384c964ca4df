#include "print/textdevice.h"

#include <algorithm>
#include <cctype>

#include "nav/numtext.h"

namespace print {
namespace {

constexpr char kTab = 9, kLineFeed = 10, kFormFeed = 12, kCarriageReturn = 13;

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Length of text without its last character (UTF-8 sequences are kept whole).
std::size_t DropLastCharacter(std::string_view text, std::size_t len) {
  if (len == 0) return 0;
  --len;
  while (len > 0 && IsContinuationByte(text[len])) --len;
  return len;
}

// Length of the first character of text.
std::size_t FirstCharacter(std::string_view text) {
  std::size_t len = text.empty() ? 0 : 1;
  while (len < text.size() && IsContinuationByte(text[len])) ++len;
  return len;
}

// The average character width (xAvgCharWidth of the OS/2 table, in font units of the em)
// that a font named by the printout declares.
struct DeclaredWidth {
  const char* family;
  int average;
  int unitsPerEm;
};
constexpr DeclaredWidth kDeclaredWidths[] = {
    {"Times New Roman", 821, 2048},
};

bool SameFamily(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

int TabCharWidth(const Canvas& canvas) {
  const Canvas::FontFace face = canvas.fontFace();
  if (face.em > 0 && !face.family.empty() && !SameFamily(face.named, face.family)) {
    for (const DeclaredWidth& d : kDeclaredWidths) {
      if (SameFamily(face.named, d.family)) {
        // Rounded to the nearest unit.
        const long long scaled = 2LL * d.average * face.em + d.unitsPerEm;
        return static_cast<int>(scaled / (2LL * d.unitsPerEm));
      }
    }
  }
  return canvas.averageCharWidth();
}

void TextDevice::open(Canvas& canvas) {
  canvas_ = &canvas;
  x_ = y_ = 0;
  lineHeight_ = 0;
  right_ = canvas.printableWidth();
  bottom_ = canvas.printableHeight();
  pending_.clear();
  status_ = kIoOk;
}

void TextDevice::fail(int code) {
  if (status_ == kIoOk) status_ = code;
}

int TextDevice::ioResult() {
  const int status = status_;
  status_ = kIoOk;
  return status;
}

void TextDevice::write(std::int32_t i) {
  write(nav::IntTeksti(i));
}

void TextDevice::write(std::string_view text) {
  if (status_ != kIoOk) return;
  if (!canvas_) {
    fail(kIoNotOpen);
    return;
  }
  for (const char c : text) {
    switch (c) {
      case kTab:
        flushRun();
        tab();
        break;
      case kLineFeed:
        flushRun();
        newLine();
        break;
      case kFormFeed:
        flushRun();
        newPage();
        lineHeight_ = 0;
        break;
      case kCarriageReturn:
        flushRun();
        break;
      default:
        pending_.push_back(c);
    }
  }
}

void TextDevice::close() {
  if (!canvas_) {
    fail(kIoNotOpen);
    return;
  }
  flushRun();
  Canvas* canvas = canvas_;
  canvas_ = nullptr;
  if (!canvas->end()) fail(kIoPrintFailed);
}

void TextDevice::flushRun() {
  if (pending_.empty()) return;
  std::string run;
  run.swap(pending_);
  drawRun(run);
}

void TextDevice::drawRun(std::string_view run) {
  while (!run.empty()) {
    // Drop whole characters from the end until the rest fits before the right limit.
    std::size_t len = run.size();
    int width = canvas_->textWidth(run);
    while (len > 0 && x_ + width > right_) {
      len = DropLastCharacter(run, len);
      width = len > 0 ? canvas_->textWidth(run.substr(0, len)) : 0;
    }
    // A character wider than the whole line is drawn alone at the left edge, so that the
    // printout goes on.
    if (len == 0 && x_ == 0) {
      len = FirstCharacter(run);
      width = canvas_->textWidth(run.substr(0, len));
    }
    if (len > 0) {
      const std::string_view part = run.substr(0, len);
      const int height = canvas_->textHeight(part);
      if (height > lineHeight_) lineHeight_ = height + 2;
      canvas_->drawText(x_, y_, part);
    }
    run.remove_prefix(len);
    if (run.empty()) {
      x_ += width;
    } else {
      newLine();
    }
  }
}

void TextDevice::tab() {
  const int tabWidth = std::max(1, 8 * TabCharWidth(*canvas_));
  // The first stop at least 2 units to the right of the pen.
  x_ = (x_ + 2 + tabWidth - 1) / tabWidth * tabWidth;
  if (x_ > right_) newLine();
}

void TextDevice::newLine() {
  const int height = lineHeight_ > 0 ? lineHeight_ : canvas_->charHeight();
  x_ = 0;
  y_ += height;
  if (y_ > bottom_ - 2 * height) newPage();
  lineHeight_ = 0;
}

void TextDevice::newPage() {
  if (!canvas_->newPage()) fail(kIoPrintFailed);
  x_ = y_ = 0;
}

}  // namespace print
