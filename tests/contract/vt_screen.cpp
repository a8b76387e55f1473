/*
 * Turns a stream of terminal output bytes into a grid of coloured cells, a cursor and a title.
 * Each byte runs through a small state machine that separates text from escape, control and string
 * sequences. Text goes to the cell under the cursor, while a finished sequence moves the cursor,
 * sets the scroll region or changes the colours used by later text. Sequences it does not draw are
 * recorded as readable text, and cursor queries queue an answer for the caller to collect.
 */
#include "contract/vt_screen.h"

#include <cstdlib>

namespace kova::contract {

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";

// ANSI colour order (red = 1, blue = 4) to console order (blue = 1, red = 4).
int console_color(int ansi) { return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2); }

// An empty field becomes -1, so a caller can tell it from a written 0. The loop runs up to and
// including the end of the text: "5;" gives 5 and -1, and an empty text gives a single -1.
std::vector<int> numbers(const std::string& params) {
  std::vector<int> out;
  size_t i = 0;
  while (i <= params.size()) {
    const size_t end = params.find(';', i);
    const std::string part = params.substr(i, end == std::string::npos ? std::string::npos : end - i);
    out.push_back(part.empty() ? -1 : std::atoi(part.c_str()));
    if (end == std::string::npos) break;
    i = end + 1;
  }
  return out;
}

// Missing, empty and zero parameters all take the fallback, so a cursor position of 0 counts as 1.
int param(const std::vector<int>& p, size_t i, int fallback) { return i < p.size() && p[i] > 0 ? p[i] : fallback; }

// Control bytes are written in caret form, so 0x1B reads ^[ and 0x7F reads ^?, and a failure
// message cannot disturb the terminal that shows it.
std::string printable(const std::string& s) {
  std::string out;
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      out += "^" + std::string(1, static_cast<char>(b == 0x7F ? '?' : b + 0x40));
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

VtScreen::VtScreen(int cols, int rows) : screen_(cols, rows), bottom_(rows - 1) {}

// The swap empties the queue, so each answer is handed out once.
std::string VtScreen::take_replies() {
  std::string r;
  r.swap(replies_);
  return r;
}

// Parser state lives in members, so a sequence or a character may be split between two calls.
void VtScreen::feed(std::string_view bytes) {
  for (char c : bytes) byte(static_cast<unsigned char>(c));
}

// A character cut short by a byte that cannot continue it shows as one
// replacement character; that byte then starts afresh.
void VtScreen::flush_utf8() {
  if (utf8_.empty()) return;
  utf8_.clear();
  utf8_need_ = 0;
  print(kReplacement);
}

void VtScreen::byte(unsigned char b) {
  switch (state_) {
    case State::kGround: break;
    case State::kEscape:
      state_ = State::kGround;
      if (b == '[') {
        state_ = State::kCsi;
        sequence_.clear();
      } else if (b == ']' || b == '_') {
        state_ = State::kString;
        string_kind_ = static_cast<char>(b);
        sequence_.clear();
      } else {
        unknown_.push_back("ESC " + printable(std::string(1, static_cast<char>(b))));
      }
      return;
    case State::kCsi:
      // Bytes 0x40 to 0x7E end the sequence; in "6n" the 6 is collected and the n selects the
      // action.
      if (b >= 0x40 && b <= 0x7E) {
        state_ = State::kGround;
        csi(static_cast<char>(b));
      } else {
        sequence_.push_back(static_cast<char>(b));
      }
      return;
    case State::kString:
      if (b == 0x07) {
        end_string();
      } else if (b == 0x1B) {
        state_ = State::kStringEscape;
      } else {
        sequence_.push_back(static_cast<char>(b));
      }
      return;
    case State::kStringEscape:
      if (b == '\\') {
        end_string();
      } else {
        // The ESC did not close the string, so it is fed again from the ground state together with
        // the byte after it and can start a new sequence.
        unknown_.push_back("unterminated string " + printable(sequence_));
        state_ = State::kGround;
        byte(0x1B);
        byte(b);
      }
      return;
  }

  if (utf8_need_ > 0) {
    if ((b & 0xC0) == 0x80) {
      utf8_.push_back(static_cast<char>(b));
      // The buffer is emptied before printing, so the next byte starts with no partial character
      // left over.
      if (--utf8_need_ == 0) {
        const std::string glyph = utf8_;
        utf8_.clear();
        print(glyph);
      }
      return;
    }
    flush_utf8();
  }
  if (b == 0x1B) {
    state_ = State::kEscape;
  } else if (b == '\r') {
    screen_.cursor.x = 0;
    pending_wrap_ = false;
  } else if (b == '\n') {
    line_feed();
  } else if (b < 0x20 || b == 0x7F) {
    unknown_.push_back("control " + printable(std::string(1, static_cast<char>(b))));
  } else if (b < 0x80) {
    // Bytes 0xC0, 0xC1, those above 0xF4 and stray continuation bytes match no lead range below
    // and print as one replacement character each.
    print(std::string(1, static_cast<char>(b)));
  } else if (b >= 0xC2 && b <= 0xDF) {
    utf8_.assign(1, static_cast<char>(b));
    utf8_need_ = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    utf8_.assign(1, static_cast<char>(b));
    utf8_need_ = 2;
  } else if (b >= 0xF0 && b <= 0xF4) {
    utf8_.assign(1, static_cast<char>(b));
    utf8_need_ = 3;
  } else {
    print(kReplacement);
  }
}

// Autowrap as a VT terminal does it: a character in the last column leaves
// the cursor there, and only the next character goes on to the next row.
void VtScreen::print(const std::string& glyph) {
  Screen& s = screen_;
  // With 80 columns, the 80th character leaves x at 79 and sets the flag; the 81st moves to column
  // 0 of the next row first. A full bottom row therefore does not scroll until more text comes.
  if (pending_wrap_) {
    s.cursor.x = 0;
    line_feed();
  }
  ScreenCell& cell = s.at(s.cursor.x, s.cursor.y);
  cell.text = glyph;
  cell.attr = current_attr();
  if (s.cursor.x + 1 < s.cols) {
    ++s.cursor.x;
  } else {
    pending_wrap_ = true;
  }
}

// The column stays as it is. Only the region's bottom row scrolls; a cursor below the region stops
// at the last screen row.
void VtScreen::line_feed() {
  pending_wrap_ = false;
  if (screen_.cursor.y == bottom_) {
    scroll_up();
  } else if (screen_.cursor.y + 1 < screen_.rows) {
    ++screen_.cursor.y;
  }
}

// The region moves up a row; the new bottom row is blank in the current
// background (the erase of a colour-erasing terminal).
void VtScreen::scroll_up() {
  // Going from the top down copies each row before it is overwritten. Rows outside the region keep
  // their content.
  for (int r = top_; r < bottom_; ++r) {
    for (int c = 0; c < screen_.cols; ++c) screen_.at(c, r) = screen_.at(c, r + 1);
  }
  for (int c = 0; c < screen_.cols; ++c) {
    screen_.at(c, bottom_) = ScreenCell{" ", static_cast<uint8_t>((bg_ << 4) | 7)};
  }
}

void VtScreen::csi(char final_byte) {
  const std::vector<int> p = numbers(sequence_);
  Screen& s = screen_;
  switch (final_byte) {
    case 'H':
    case 'f': {
      const int row = param(p, 0, 1);
      const int col = param(p, 1, 1);
      // Positions count from 1 and are clamped to the screen: on 25 rows, "99;5H" gives y 24 and x
      // 4.
      s.cursor.y = static_cast<int16_t>(row > s.rows ? s.rows - 1 : row - 1);
      s.cursor.x = static_cast<int16_t>(col > s.cols ? s.cols - 1 : col - 1);
      pending_wrap_ = false;
      return;
    }
    case 'm': sgr(); return;
    case 'r': {
      const int top = param(p, 0, 1);
      const int bottom = param(p, 1, s.rows);
      // A region needs at least two rows within the screen; otherwise the old one stays, though
      // the cursor still goes home. "2;5r" stores 1 and 4.
      if (top < bottom && bottom <= s.rows) {
        top_ = top - 1;
        bottom_ = bottom - 1;
      }
      s.cursor = platform::Coord{};  // setting the region homes the cursor
      pending_wrap_ = false;
      return;
    }
    case 'n':
      if (sequence_ == "6") {
        replies_ += "\x1b[" + std::to_string(s.cursor.y + 1) + ";" + std::to_string(s.cursor.x + 1) + "R";
        return;
      }
      break;
    case 't':
      if (sequence_ == "22;0" || sequence_ == "23;0") return;  // the title stack: nothing to draw
      break;
    default: break;
  }
  unknown_.push_back("CSI " + printable(sequence_) + final_byte);
}

// Codes apply from left to right and last until changed. "91;44" gives foreground 8 | 4 = 12 and
// background 1, so the attribute is 0x1C; an empty list resets both colours.
void VtScreen::sgr() {
  std::vector<int> p = numbers(sequence_);
  for (int v : p) {
    if (v <= 0) {
      fg_ = 7;
      bg_ = 0;
    } else if (v >= 30 && v <= 37) {
      fg_ = console_color(v - 30);
    } else if (v == 39) {
      fg_ = 7;
    } else if (v >= 40 && v <= 47) {
      bg_ = console_color(v - 40);
    } else if (v == 49) {
      bg_ = 0;
    } else if (v >= 90 && v <= 97) {
      fg_ = 8 | console_color(v - 90);
    } else if (v >= 100 && v <= 107) {
      bg_ = 8 | console_color(v - 100);
    } else {
      unknown_.push_back("SGR " + std::to_string(v));
    }
  }
}

void VtScreen::end_string() {
  state_ = State::kGround;
  if (string_kind_ == '_') {
    commands_.push_back(sequence_);
  } else if (sequence_.rfind("0;", 0) == 0 || sequence_.rfind("2;", 0) == 0) {
    screen_.title = sequence_.substr(2);
  } else {
    unknown_.push_back("OSC " + printable(sequence_));
  }
}

}  // namespace kova::contract
