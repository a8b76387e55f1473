/*
 * Keeps a console screen in memory as one array of cells, row after row, so that text, colours and
 * cursor can be read back later. attach() must come first: until then writes are counted but
 * dropped and the screen queries fail. write() turns bytes into cursor moves or cells, put_cell()
 * stores a cell and advances the cursor, and next_row() scrolls once the last row is left. Cells
 * are found at row * cols_ + col, so cells_ and cols_ must change together.
 */
#include "fake/fake_console.h"

#include "platform/char_width.h"
#include "platform/errors.h"
#include "platform/utf.h"

namespace kova::fake {

namespace {
constexpr uint32_t kProcessedOutput = 1;
constexpr uint32_t kWrapAtEol = 2;
}  // namespace

// A buffer_rows no larger than rows, such as the default 0, gives a buffer as tall as the window:
// attach(80, 25) makes 80 * 25 = 2000 cells. Earlier contents go and the cursor returns home, but
// mode, title and the counters stay.
void FakeConsole::attach(int cols, int rows, uint16_t start_attr, int buffer_rows) {
  attached_ = true;
  cols_ = cols;
  window_rows_ = rows;
  rows_ = buffer_rows > rows ? buffer_rows : rows;
  start_attr_ = start_attr;
  cells_.assign(static_cast<size_t>(cols_ * rows_), Cell{' ', start_attr, {}});
  attr_now = start_attr;
  cursor_ = platform::Coord{};
}

// The buffer ends up exactly as tall as the window, so rows below it that a larger buffer_rows had
// added are cut too. New cells take the attribute given to attach(), not the current one.
void FakeConsole::resize(int cols, int rows) {
  std::vector<Cell> cells(static_cast<size_t>(cols * rows), Cell{' ', start_attr_, {}});
  for (int r = 0; r < rows && r < rows_; ++r) {
    // at() still indexes by the old cols_, so the copy has to finish before cols_ and cells_ are
    // replaced below.
    for (int c = 0; c < cols && c < cols_; ++c) cells[static_cast<size_t>(r * cols + c)] = *at(c, r);
  }
  cells_ = std::move(cells);
  cols_ = cols;
  rows_ = window_rows_ = rows;
  if (cursor_.x >= cols) cursor_.x = static_cast<int16_t>(cols - 1);
  if (cursor_.y >= rows) cursor_.y = static_cast<int16_t>(rows - 1);
  changed_ = true;
}

Cell* FakeConsole::at(int col, int row) {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return nullptr;
  return &cells_[static_cast<size_t>(row * cols_ + col)];
}

// Outside the buffer this gives a shared blank cell of attribute 7, so row_text() of a row that
// does not exist reads as cols_ spaces.
const Cell& FakeConsole::cell(int col, int row) const {
  static const Cell none{};
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return none;
  return cells_[static_cast<size_t>(row * cols_ + col)];
}

std::string FakeConsole::row_text(int row) const {
  std::string s;
  for (int c = 0; c < cols_; ++c) s += cell(c, row).text();
  return s;
}

platform::Status FakeConsole::std_handle_valid(platform::StdHandle which) {
  const uint32_t error = which == platform::StdHandle::kOutput ? output_handle_error : input_handle_error;
  if (error != 0) return platform::Error{error};
  return platform::ok_status();
}

platform::Result<platform::ScreenBufferInfo> FakeConsole::screen_buffer_info() {
  if (!attached_) return platform::Error{platform::kErrorInvalidHandle};
  platform::ScreenBufferInfo out;
  out.size = platform::Coord{static_cast<int16_t>(cols_), static_cast<int16_t>(rows_)};
  out.cursor = cursor_;
  out.attributes = attr_now;
  // Window bounds are inclusive: 80 columns and 25 window rows give right 79 and bottom 24, even
  // when size reports a taller buffer.
  out.window = platform::SmallRect{0, 0, static_cast<int16_t>(cols_ - 1), static_cast<int16_t>(window_rows_ - 1)};
  out.max_window = platform::Coord{static_cast<int16_t>(cols_), static_cast<int16_t>(window_rows_)};
  return out;
}

platform::Status FakeConsole::set_title(std::string_view t) {
  if (title_error != 0) return platform::Error{title_error};
  title = t;
  return platform::ok_status();
}

platform::Result<uint32_t> FakeConsole::get_mode() {
  if (mode_error != 0) return platform::Error{mode_error};
  if (!attached_) return platform::Error{platform::kErrorInvalidHandle};
  return mode;
}

platform::Status FakeConsole::set_mode(uint32_t m) {
  if (mode_error != 0) return platform::Error{mode_error};
  if (!attached_) return platform::Error{platform::kErrorInvalidHandle};
  mode = m;
  return platform::ok_status();
}

void FakeConsole::set_cursor(platform::Coord pos) {
  if (pos.x < 0 || pos.y < 0 || pos.x >= cols_ || pos.y >= rows_) return;
  cursor_ = pos;
}

// Column 0 of the next row; past the last row the buffer scrolls and the
// new row is blank.
void FakeConsole::next_row() {
  cursor_.x = 0;
  if (cursor_.y + 1 < rows_) {
    ++cursor_.y;
    return;
  }
  const platform::SmallRect all{0, 1, static_cast<int16_t>(cols_ - 1), static_cast<int16_t>(rows_ - 1)};
  scroll(all, platform::Coord{0, 0}, ' ', own_scroll_fills_7 ? 7 : attr_now);
  --scrolls;  // the console's own, not a call
}

// Without the wrap bit the cursor stays on the last column, so each further cell overwrites the
// one there.
void FakeConsole::put_cell(Cell c) {
  if (Cell* target = at(cursor_.x, cursor_.y)) *target = std::move(c);
  if (cursor_.x + 1 < cols_) {
    ++cursor_.x;
  } else if ((mode & kWrapAtEol) != 0) {
    next_row();
  }
}

std::string FakeConsole::to_output_code_page(std::string_view utf8) {
  if (code_page != 28591) return std::string(utf8);
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const platform::Utf8Step st = platform::utf8_step(utf8, i);
    // Under 28591 U+00E9, two bytes in UTF-8, becomes the single byte E9, while U+20AC is above
    // 0xFF and becomes a question mark.
    out.push_back(st.valid && st.code <= 0xFF ? static_cast<char>(st.code) : '?');
    i += st.len;
  }
  return out;
}

// True exactly when to_output_code_page() would put in no question mark of its own; both must keep
// the same test.
bool FakeConsole::output_code_page_holds(std::string_view utf8) {
  if (code_page != 28591) return true;
  for (size_t i = 0; i < utf8.size();) {
    const platform::Utf8Step st = platform::utf8_step(utf8, i);
    if (!st.valid || st.code > 0xFF) return false;
    i += st.len;
  }
  return true;
}

void FakeConsole::write(std::string_view bytes) {
  ++writes;
  if (!attached_) return;
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((mode & kProcessedOutput) != 0 && b < 0x20) {
      switch (b) {
        case '\n': next_row(); break;
        case '\r': cursor_.x = 0; break;
        case '\b':
          if (cursor_.x > 0) --cursor_.x;
          break;
        case '\a': break;
        case '\t':
          do put_cell(Cell{' ', attr_now, {}});
          while (cursor_.x % 8 != 0);
          break;
        default: put_cell(Cell{bytes[i], attr_now, {}}); break;
      }
      ++i;
      continue;
    }
    if (code_page == 65001 && b >= 0x80) {
      const platform::Utf8Step st = platform::utf8_step(bytes, i);
      const std::string glyph = st.valid ? std::string(bytes.substr(i, st.len)) : std::string("\xEF\xBF\xBD");
      const int columns = st.valid ? platform::char_columns(st.code) : 1;
      i += st.len;
      if (columns == 0) {
        if (Cell* before = at(cursor_.x > 0 ? cursor_.x - 1 : 0, cursor_.y)) before->wide += glyph;
        continue;
      }
      if (columns == 2 && cursor_.x + 1 >= cols_) next_row();
      put_cell(Cell{glyph[0], attr_now, glyph});
      if (columns == 2) put_cell(Cell{' ', attr_now, {}, true});
      continue;
    }
    put_cell(Cell{bytes[i], attr_now, {}});
    ++i;
  }
}

void FakeConsole::fill_char(char ch, uint32_t count, platform::Coord from) {
  ++fills;
  if (from.x < 0 || from.y < 0 || from.x >= cols_ || from.y >= rows_) return;
  size_t idx = static_cast<size_t>(from.y * cols_ + from.x);
  // The run goes on over row ends: with 80 columns, 4 cells from column 78 of row 0 end at column
  // 1 of row 1. It stops at the end of the buffer, and the cursor and attributes stay.
  for (uint32_t i = 0; i < count && idx < cells_.size(); ++i, ++idx) {
    cells_[idx].ch = ch;
    cells_[idx].wide.clear();
  }
}

void FakeConsole::fill_attribute(uint16_t attr, uint32_t count, platform::Coord from) {
  ++fills;
  if (from.x < 0 || from.y < 0 || from.x >= cols_ || from.y >= rows_) return;
  size_t idx = static_cast<size_t>(from.y * cols_ + from.x);
  for (uint32_t i = 0; i < count && idx < cells_.size(); ++i, ++idx) cells_[idx].attr = attr;
}

// The source cells move to dest; what they leave uncovered takes the fill.
// Both rectangles are clipped to the buffer.
void FakeConsole::scroll(platform::SmallRect src, platform::Coord dest, char fill, uint16_t fill_attr) {
  ++scrolls;
  // Source and destination may overlap, so the cells are moved from a copy. The fill has to come
  // first: when row 1 moves to row 0 and row 2 to row 1, a later fill would wipe the row that has
  // just arrived.
  const std::vector<Cell> copy = cells_;
  for (int r = src.top; r <= src.bottom; ++r) {
    for (int c = src.left; c <= src.right; ++c) {
      if (Cell* cell = at(c, r)) *cell = Cell{fill, fill_attr, {}};
    }
  }
  for (int r = src.top; r <= src.bottom; ++r) {
    for (int c = src.left; c <= src.right; ++c) {
      if (r < 0 || c < 0 || r >= rows_ || c >= cols_) continue;
      if (Cell* d = at(dest.x + (c - src.left), dest.y + (r - src.top))) {
        *d = copy[static_cast<size_t>(r * cols_ + c)];
      }
    }
  }
}

int FakeConsole::getch() {
  // Counted even when no key is left or there is no keyboard; no_keyboard wins over keys still
  // queued.
  ++keys_read;
  if (no_keyboard) return -1;   // end of input, as the backends report it
  if (keys.empty()) return 27;  // a script that runs out of keys ends the run
  const int k = keys.front();
  keys.pop_front();
  return k;
}

}  // namespace kova::fake
