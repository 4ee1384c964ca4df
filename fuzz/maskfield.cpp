// Fuzz target: the masked-field model over the six templates of the main window. The
// first byte chooses the template and the time separator ('.' or ':'); the rest is a
// stream of edits: typed characters, focus by keyboard or mouse, clicks and drags, the
// arrow, Home and End keys with and without Shift, Delete, Backspace, Escape, cut, paste
// of the clipboard or of any text, and texts written by a command. After every edit:
// - the shown text fits the template: one character per position, every literal in place,
//   every other position empty or holding a character it takes;
// - the text read is the shown text (literals in the text) or the editable positions with
//   the empty ones at the end left out (literals not in the text), all ASCII, and written
//   back into the field it reads the same;
// - cursor and selection lie within the field; a refused key changes nothing; Escape puts
//   back the text the field had when it gained the focus; cut takes the selected text.
#include <cstdint>
#include <string>

#include "fuzz/fuzzing.h"
#include "mask/maskmodel.h"

namespace {

using fuzzing::Require;

// The masks of the main window's fields.
const char* const kMasks[] = {"99;1; ", "99,9;1; ", "999;1; ", "#99;1; ", "9,9;1; ", "99:99;0; "};

std::u32string Widen(const std::string& s) {
  std::u32string w;
  for (unsigned char c : s) w.push_back(c);
  return w;
}

// A typed or pasted character: mostly the ASCII the byte gives, sometimes a letter beyond it.
char32_t Character(std::uint8_t b) {
  return b < 0xF0 ? char32_t{b} : U"\u00e4\u00b0\u20ac\u2212\U0001F600:.,+- 09aE\t"[b - 0xF0];
}

struct Field {
  std::string mask;
  char32_t timeSeparator;
  std::u32string templ;  // per position: '9', '#' or the literal shown
  bool literalsInText;
  MaskModel model;

  Field(const char* m, char32_t sep)
      : mask(m),
        timeSeparator(sep),
        literalsInText(mask.find(";0;") == std::string::npos),
        model(Widen(mask), sep) {
    for (char c : mask.substr(0, mask.find(';'))) templ.push_back(c == ':' ? sep : char32_t(c));
  }
};

bool Takes(char32_t kind, char32_t c) {
  const bool digit = c >= U'0' && c <= U'9';
  return kind == U'9' ? digit : digit || c == U'+' || c == U'-';
}

void CheckFits(const Field& f) {
  const MaskModel& m = f.model;
  const std::u32string shown = m.display();
  Require(shown.size() == f.templ.size(), f.mask + ": one character per position");
  std::u32string editable;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const char32_t kind = f.templ[i];
    if (kind != U'9' && kind != U'#') {
      Require(shown[i] == kind, f.mask + ": the literal stays");
      continue;
    }
    Require(shown[i] == m.blank() || Takes(kind, shown[i]),
            f.mask + ": a position holds only what it takes");
    editable.push_back(shown[i] == m.blank() ? U' ' : shown[i]);
  }
  const std::u32string text = m.text();
  if (f.literalsInText) {
    Require(text == shown, f.mask + ": the text read is the text shown");
  } else {
    editable.erase(editable.find_last_not_of(U' ') + 1);
    Require(text == editable, f.mask + ": the text read is the editable positions");
  }

  Require(m.caret() <= m.size(), f.mask + ": the cursor is within the field");
  Require(m.selectionStart() <= m.selectionEnd() && m.selectionEnd() <= m.size(),
          f.mask + ": the selection is within the field");
  Require(m.selectionStart() < m.selectionEnd() || m.caret() == m.size(),
          f.mask + ": only the cursor after the last position selects nothing");
  Require(m.selectedText().size() == m.selectionEnd() - m.selectionStart(),
          f.mask + ": the selected text is the selection");

  MaskModel again(Widen(f.mask), f.timeSeparator);
  again.setText(text);
  Require(again.text() == text, f.mask + ": the text written back reads the same");

  for (char32_t c : text) Require(c < 0x80, f.mask + ": the text is ASCII");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Bytes in(data, size);
  const std::uint8_t pick = in.byte();
  Field f(kMasks[pick % 6], (pick / 6) % 2 ? U':' : U'.');
  MaskModel& m = f.model;
  std::u32string clipboard;
  std::u32string entered = m.display();
  CheckFits(f);

  // Edits beyond the first 64 are not made, so that one input stays quick to run.
  for (int edit = 0; edit < 64 && !in.empty(); ++edit) {
    const std::uint8_t op = in.byte();
    const bool shift = op & 0x80;
    switch (op % 17) {
      case 0: {
        const std::u32string shown = m.display();
        const std::size_t from = m.selectionStart(), to = m.selectionEnd(), caret = m.caret();
        if (!m.type(Character(in.byte()))) {
          Require(m.display() == shown && m.selectionStart() == from && m.selectionEnd() == to &&
                      m.caret() == caret,
                  f.mask + ": a refused key changes nothing");
        }
        break;
      }
      case 1:
        m.enter(true);
        entered = m.display();
        Require(m.selectionStart() == 0 && m.selectionEnd() == m.size(),
                f.mask + ": focus by keyboard selects every position");
        break;
      case 2:
        m.enter(false);
        entered = m.display();
        m.clickAt(in.byte());
        break;
      case 3:
        m.clickAt(in.byte());
        break;
      case 4:
        m.dragTo(in.byte());
        break;
      case 5:
        m.selectAll();
        break;
      case 6:
        m.left(shift);
        break;
      case 7:
        m.right(shift);
        break;
      case 8:
        m.home(shift);
        break;
      case 9:
        m.end(shift);
        break;
      case 10:
        m.deleteSelection();
        break;
      case 11:
        m.backspace();
        break;
      case 12:
        m.escape();
        Require(m.display() == entered, f.mask + ": Escape puts back the text from the focus");
        break;
      case 13: {
        const std::u32string selected = m.selectedText();
        clipboard = m.cut();
        Require(clipboard == selected, f.mask + ": cut takes the selected text");
        break;
      }
      case 14:
        m.paste(clipboard);
        break;
      case 15: {
        std::u32string clip;
        for (std::size_t n = in.byte() % 9; n > 0 && !in.empty(); --n)
          clip.push_back(Character(in.byte()));
        m.paste(clip);
        break;
      }
      case 16: {
        std::u32string text;
        for (std::size_t n = in.byte() % 9; n > 0 && !in.empty(); --n)
          text.push_back(Character(in.byte()));
        m.setText(text);
        break;
      }
    }
    CheckFits(f);
  }
  return 0;
}
