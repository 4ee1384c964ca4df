/*
 * Parses the mask once into two parallel arrays, kinds_ and chars_, with one entry per position;
 * after that the edits change only what the editable positions hold. An empty position holds 0,
 * which display() turns into the blank and text() into a space. Edits take their range from the
 * selection and finish in collapse() or setSelection(), which keep a lone cursor on an editable
 * position or at size(). enter() takes the copy of chars_ that escape() puts back.
 */
#include "mask/maskmodel.h"

#include <algorithm>

MaskModel::MaskModel(std::u32string_view mask, char32_t timeSeparator) {
  std::size_t i = 0;
  for (; i < mask.size() && mask[i] != U';'; ++i) {
    const char32_t c = mask[i];
    // The escaped character is stored as it stands: "\:" stays a colon whatever the time separator
    // is, and "\;" does not end the template. A backslash at the very end is a literal backslash.
    if (c == U'\\' && i + 1 < mask.size()) {
      kinds_.push_back(Kind::Literal);
      chars_.push_back(mask[++i]);
    } else if (c == U'9' || c == U'0') {
      kinds_.push_back(Kind::Digit);
      chars_.push_back(0);
    } else if (c == U'#') {
      kinds_.push_back(Kind::SignOrDigit);
      chars_.push_back(0);
    } else {
      kinds_.push_back(Kind::Literal);
      chars_.push_back(c == U':' ? timeSeparator : c);
    }
  }
  if (i < mask.size()) {  // ";flag;blank"
    std::u32string_view rest = mask.substr(i + 1);
    const std::size_t semi = rest.find(U';');
    const std::u32string_view flag = rest.substr(0, semi);
    literalsInText_ = flag != U"0";
    if (semi != std::u32string_view::npos && semi + 1 < rest.size()) blank_ = rest[semi + 1];
  }
  // Until enter() is called, escape() goes back to this empty template; setText() does not touch
  // entered_.
  entered_ = chars_;
  collapse(0);
}

std::u32string MaskModel::display() const {
  std::u32string shown = chars_;
  std::replace(shown.begin(), shown.end(), char32_t{0}, blank_);
  return shown;
}

std::u32string MaskModel::text() const {
  std::u32string read;
  for (std::size_t i = 0; i < size(); ++i) {
    if (isLiteral(i) && !literalsInText_) continue;
    read.push_back(chars_[i] == 0 ? U' ' : chars_[i]);
  }
  // In an all-space text find_last_not_of() gives npos, and npos + 1 wraps to 0, so everything is
  // erased.
  if (!literalsInText_) {
    // Only editable positions are left; an empty one reads as a space, and a space is what
    // an emptied sign position holds, so the empty positions at the end are its trailing
    // spaces.
    read.erase(read.find_last_not_of(U' ') + 1);
  }
  return read;
}

void MaskModel::setText(std::u32string_view text) {
  empty(0, size());
  std::size_t j = 0;
  for (std::size_t i = 0; i < size() && j < text.size(); ++i) {
    if (isLiteral(i)) {
      // With flag "0" a literal takes nothing from the text: "12:30" written to "99:99;0; " spends
      // its colon on the fourth position, which refuses it, and the field shows "12: 3".
      if (literalsInText_ && text[j] == chars_[i]) ++j;
      continue;
    }
    if (takes(i, text[j])) chars_[i] = text[j] == U' ' ? 0 : text[j];
    ++j;
  }
  collapse(0);
}

std::size_t MaskModel::selectionStart() const {
  return std::min(anchor_, caret_);
}

std::size_t MaskModel::selectionEnd() const {
  if (anchor_ != caret_) return std::max(anchor_, caret_);
  return caret_ < size() ? caret_ + 1 : caret_;
}

std::u32string MaskModel::selectedText() const {
  const std::u32string shown = display();
  return shown.substr(selectionStart(), selectionEnd() - selectionStart());
}

void MaskModel::enter(bool byKeyboard) {
  entered_ = chars_;
  if (byKeyboard) selectAll();
}

void MaskModel::clickAt(std::size_t pos) {
  // Kept as given while collapse() passes literals: a press at 2 in "99,9" puts the cursor on 3,
  // yet a drag from there starts at 2.
  dragAnchor_ = std::min(pos, size());
  collapse(dragAnchor_);
}

void MaskModel::dragTo(std::size_t pos) {
  setSelection(dragAnchor_, std::min(pos, size()));
}

void MaskModel::selectAll() {
  setSelection(0, size());
}

bool MaskModel::type(char32_t c) {
  const std::size_t from = selectionStart();
  const std::size_t to = selectionEnd();
  const bool wide = hasWideSelection();
  const std::size_t target = editableFrom(from);
  if (target < size() && takes(target, c)) {
    // Emptied only once c is accepted, so that a refused character changes nothing, and before the
    // write, which may fall inside the range.
    if (wide) empty(from, to);
    chars_[target] = c == U' ' ? 0 : c;
    collapse(target + 1);
    return true;
  }
  // Not taken here; the next literal typed steps past it instead.
  std::size_t lit = from;
  while (lit < size() && !isLiteral(lit)) ++lit;
  // Just the nearest literal is tried. In "99,9" after "12" the cursor is already on 3, past the
  // comma, so a typed comma finds no literal ahead and is refused.
  if (lit < size() && chars_[lit] == c) {
    if (wide) empty(from, to);
    collapse(lit + 1);
    return true;
  }
  return false;
}

void MaskModel::left(bool extend) {
  const std::size_t from = selectionStart();
  const std::size_t to = selectionEnd();
  if (!extend) {
    // size() as the answer means that no editable position lies before; a plain Left then stays at
    // the selection's start.
    const std::size_t prev = editableBefore(from);
    collapse(prev < size() ? prev : from);
  } else if (to - from >= 2) {
    // The caret's end moves and the anchor stays; once they are one place apart, setSelection()
    // folds them into the lone cursor.
    setSelection(anchor_, caret_ > 0 ? caret_ - 1 : 0);
  } else if (from > 0) {
    // Only the position at the cursor is selected: grow to the left, anchored at its end.
    setSelection(to, from - 1);
  }
}

void MaskModel::right(bool extend) {
  const std::size_t from = selectionStart();
  const std::size_t to = selectionEnd();
  if (!extend) {
    collapse(to);
  } else if (to - from >= 2) {
    setSelection(anchor_, std::min(caret_ + 1, size()));
  } else if (to > from) {
    setSelection(from, std::min(to + 1, size()));
  }
}

// With Shift, Home and End select from the selection's anchor, or from the position at the
// cursor (its far side) when nothing wider is selected.
void MaskModel::home(bool extend) {
  if (extend)
    setSelection(hasWideSelection() ? anchor_ : selectionEnd(), 0);
  else
    collapse(0);
}

void MaskModel::end(bool extend) {
  if (extend)
    setSelection(hasWideSelection() ? anchor_ : selectionStart(), size());
  else
    collapse(size());
}

void MaskModel::deleteSelection() {
  const std::size_t from = selectionStart();
  empty(from, selectionEnd());
  collapse(from);
}

void MaskModel::backspace() {
  if (hasWideSelection()) {
    deleteSelection();
    return;
  }
  const std::size_t prev = editableBefore(caret_);
  if (prev == size()) return;
  chars_[prev] = 0;
  collapse(prev);
}

bool MaskModel::escape() {
  // Compares the text alone: with nothing changed, the cursor and selection stay as they are.
  if (chars_ == entered_) return false;
  chars_ = entered_;
  collapse(0);
  return true;
}

std::u32string MaskModel::cut() {
  std::u32string taken = selectedText();
  deleteSelection();
  return taken;
}

void MaskModel::paste(std::u32string_view clip) {
  if (clip.empty()) return;
  std::size_t i = selectionStart();
  if (hasWideSelection()) empty(i, selectionEnd());
  for (std::size_t j = 0; i < size() && j < clip.size(); ++i) {
    if (isLiteral(i)) {
      if (clip[j] == chars_[i]) ++j;
      continue;
    }
    // Nothing is refused as in type(): an unfit character uses up its position and leaves it
    // empty, so "1x30" pasted into an empty "99:99" shows "1 :30".
    chars_[i] = takes(i, clip[j]) && clip[j] != U' ' ? clip[j] : 0;
    ++j;
  }
  collapse(i);
}

bool MaskModel::takes(std::size_t i, char32_t c) const {
  const bool digit = c >= U'0' && c <= U'9';
  switch (kinds_[i]) {
    case Kind::Digit:
      return digit;
    case Kind::SignOrDigit:
      return digit || c == U'+' || c == U'-' || c == U' ';
    case Kind::Literal:
      break;
  }
  return false;
}

std::size_t MaskModel::editableFrom(std::size_t i) const {
  while (i < size() && isLiteral(i)) ++i;
  return i;
}

std::size_t MaskModel::editableBefore(std::size_t i) const {
  while (i > 0) {
    if (!isLiteral(--i)) return i;
  }
  return size();
}

void MaskModel::empty(std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (!isLiteral(i)) chars_[i] = 0;
  }
}

// The cursor alone at pos; it never rests on a literal.
void MaskModel::collapse(std::size_t pos) {
  // Moves forwards only: with nothing but literals from pos on, the cursor goes to size().
  caret_ = anchor_ = editableFrom(std::min(pos, size()));
}

// A selection of one position is the same as the cursor on it.
void MaskModel::setSelection(std::size_t anchor, std::size_t caret) {
  const std::size_t from = std::min(anchor, caret);
  const std::size_t to = std::max(anchor, caret);
  if (to - from <= 1) {
    collapse(from);
  } else {
    anchor_ = anchor;
    caret_ = caret;
  }
}
