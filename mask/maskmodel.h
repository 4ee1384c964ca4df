// The masked entry field without any window: a fixed template of character positions, the
// text in that shape, the cursor and selection, and every editing operation a user can make.
// MaskEdit shows one of these and feeds it keys, clicks and the clipboard.
//
// A mask string has three parts separated by ";": the template, a flag ("1" when the
// template's literal characters belong to the text read, "0" when they do not) and the
// character shown in an empty position. Template characters:
//   "9", "0"  a digit position (0 to 9)
//   "#"       a sign-or-digit position (a digit, "+", "-", or a space, which empties it)
//   ":"       the time separator, a literal shown as the character given to the constructor
//   "\x"      the character x as a literal
//   anything else is a literal shown as itself (the comma is always a comma).
// Every position may stay empty. The flag defaults to "1" and the blank to a space.
//
// The field is always in overwrite mode: with no wider selection, the position at the cursor
// counts as selected. Positions, the cursor and selection ends are indexes into display(),
// 0 .. size(); size() is the place after the last position.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class MaskModel {
 public:
  explicit MaskModel(std::u32string_view mask, char32_t timeSeparator = U':');

  std::size_t size() const { return kinds_.size(); }
  bool isLiteral(std::size_t i) const { return kinds_[i] == Kind::Literal; }
  bool literalsInText() const { return literalsInText_; }
  char32_t blank() const { return blank_; }

  // The characters shown: literals in place, an empty position as the blank character.
  std::u32string display() const;

  // The text read. Flag "1": every shown character, an empty position as a space. Flag "0":
  // the characters of the editable positions only, an empty position as a space, the empty
  // positions at the end left out.
  std::u32string text() const;

  // Writes a text fitted to the template. Flag "1": the characters fill the positions from
  // the first on; a literal of the template is taken from the text where the text has it
  // and supplied where it does not. Flag "0": the characters fill the editable positions in
  // order. Positions beyond the text, and those given a character they do not take, are
  // left empty. The cursor goes to the first position.
  void setText(std::u32string_view text);

  // Selection [selectionStart, selectionEnd): the selected positions, or the position at the
  // cursor when nothing wider is selected; empty only with the cursor after the last
  // position. caret() is the end of the selection where the cursor is shown.
  std::size_t selectionStart() const;
  std::size_t selectionEnd() const;
  std::size_t caret() const { return caret_; }
  bool hasWideSelection() const { return anchor_ != caret_; }
  std::u32string selectedText() const;

  // The field gains the focus: remembers the text for escape(); by keyboard, every position
  // is then selected (by mouse, clickAt() places the cursor).
  void enter(bool byKeyboard);

  // A mouse press at the place between characters nearest the pointer, and dragging from it.
  void clickAt(std::size_t pos);
  void dragTo(std::size_t pos);
  void selectAll();

  // A typed character. Returns false when it is refused (the caller beeps).
  bool type(char32_t c);

  void left(bool extend);
  void right(bool extend);
  void home(bool extend);
  void end(bool extend);
  void deleteSelection();  // the Delete key
  void backspace();

  // Puts back the text from when the field last gained the focus. Returns whether the text
  // had changed since.
  bool escape();
  // Whether escape() would change the text.
  bool canEscape() const { return chars_ != entered_; }

  // Cut gives the selected characters (for the clipboard) and empties those positions.
  std::u32string cut();
  // Puts the characters into the positions from the selection on (a wider selection is
  // emptied first): a character its position does not take leaves the position empty, and
  // a literal is supplied where the pasted text lacks it.
  void paste(std::u32string_view clip);

 private:
  enum class Kind { Digit, SignOrDigit, Literal };

  bool takes(std::size_t i, char32_t c) const;
  std::size_t editableFrom(std::size_t i) const;    // first editable at or after i, or size()
  std::size_t editableBefore(std::size_t i) const;  // last editable before i, or size()
  void empty(std::size_t from, std::size_t to);
  void collapse(std::size_t pos);
  void setSelection(std::size_t anchor, std::size_t caret);

  std::u32string chars_;  // per position: the literal, the character held, or 0 when empty
  std::vector<Kind> kinds_;
  bool literalsInText_ = true;
  char32_t blank_ = U' ';
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
  std::size_t dragAnchor_ = 0;
  std::u32string entered_;  // chars_ when the field last gained the focus
};
