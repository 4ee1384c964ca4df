// A canvas of fixed metrics that records what is drawn: every character is one unit wide
// unless given a width of its own, texts and characters are 20 units high, the average
// character width is 5 (tab stops every 40 units). The font may be told to stand in for the
// one named (family, em), and the print system's failures to have words of their own.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "print/canvas.h"

namespace print::testing {

struct Draw {
  int page, x, y;
  std::string text;
  bool operator==(const Draw&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Draw& d) {
    return os << "{page " << d.page << ", " << d.x << ", " << d.y << ", \"" << d.text << "\"}";
  }
};

class FakeCanvas : public Canvas {
 public:
  FakeCanvas(int width = 100, int height = 100) : width_(width), height_(height) {}

  void setFont(const std::string& name, int points) override {
    font = name;
    fontPoints = points;
  }
  int textWidth(std::string_view text) const override {
    note();
    int w = 0;
    for (std::size_t i = 0; i < text.size();) {
      std::size_t len = 1;
      while (i + len < text.size() && (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80)
        ++len;
      const auto it = widths.find(std::string(text.substr(i, len)));
      w += it == widths.end() ? 1 : it->second;
      i += len;
    }
    return w;
  }
  int textHeight(std::string_view) const override { return note(), 20; }
  int averageCharWidth() const override { return note(), average; }
  FontFace fontFace() const override { return {font, family, em}; }
  std::string failure() const override { return failureText; }
  int charHeight() const override { return note(), 20; }
  int printableWidth() const override { return width_; }
  int printableHeight() const override { return height_; }
  void drawText(int x, int y, std::string_view text) override {
    draws.push_back({page, x, y, std::string(text)});
  }
  bool newPage() override {
    ++page;
    return onNewPage ? onNewPage() : true;
  }
  bool end() override {
    ++ends;
    return onEnd ? onEnd() : true;
  }

  std::map<std::string, int> widths;  // characters of a width of their own
  std::vector<Draw> draws;
  int page = 0;
  int ends = 0;
  std::string font;
  int fontPoints = 0;
  mutable int measuredWithoutFont = 0;  // measurements taken before a font was set
  std::function<bool()> onNewPage, onEnd;
  int average = 5;          // the font's own average character width
  std::string family;       // the family the job got; empty: not told
  int em = 0;               // the font's size in device units
  std::string failureText;  // what failure() says

 private:
  void note() const {
    if (font.empty()) ++measuredWithoutFont;
  }
  int width_, height_;
};

}  // namespace print::testing
