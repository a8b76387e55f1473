#include "fake/fake_console.h"

namespace kova::fake {

void FakeConsole::attach(int cols, int rows, uint16_t start_attr) {
  attached_ = true;
  cols_ = cols;
  rows_ = rows;
  start_attr_ = start_attr;
  cells_.assign(static_cast<size_t>(cols * rows), Cell{' ', start_attr == 0 ? uint16_t{7} : start_attr});
  attr_now = start_attr;
}

Cell* FakeConsole::at(int col, int row) {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return nullptr;
  return &cells_[static_cast<size_t>(row * cols_ + col)];
}

const Cell& FakeConsole::cell(int col, int row) const {
  static const Cell none{};
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return none;
  return cells_[static_cast<size_t>(row * cols_ + col)];
}

std::string FakeConsole::row_text(int row) const {
  std::string s;
  for (int c = 0; c < cols_; ++c) s += cell(c, row).ch;
  return s;
}

bool FakeConsole::std_handle_valid(platform::StdHandle which) {
  return which == platform::StdHandle::kOutput ? output_valid : input_valid;
}

bool FakeConsole::screen_buffer_info(platform::ScreenBufferInfo& out) {
  if (!attached_) return false;
  out.size = platform::Coord{static_cast<int16_t>(cols_), static_cast<int16_t>(rows_)};
  out.cursor = cursor_;
  out.attributes = start_attr_;
  out.window = platform::SmallRect{0, 0, static_cast<int16_t>(cols_ - 1), static_cast<int16_t>(rows_ - 1)};
  out.max_window = out.size;
  return true;
}

bool FakeConsole::set_title(std::string_view t) {
  if (fail_title) return false;
  title = t;
  return true;
}

bool FakeConsole::get_mode(uint32_t& m) {
  if (fail_mode) return false;
  m = mode;
  return true;
}

bool FakeConsole::set_mode(uint32_t m) {
  if (fail_mode) return false;
  mode = m;
  return true;
}

// Like the real console with wrap at end of line: the cursor moves on, a
// write past the last column continues on the next row, past the last row
// it scrolls.
void FakeConsole::write(std::string_view bytes) {
  ++writes;
  if (!attached_) return;
  for (char ch : bytes) {
    if (cursor_.x >= cols_) {
      cursor_.x = 0;
      ++cursor_.y;
    }
    if (cursor_.y >= rows_) {
      scroll(platform::SmallRect{0, 1, static_cast<int16_t>(cols_ - 1), static_cast<int16_t>(rows_ - 1)},
             platform::Coord{0, 0}, ' ', start_attr_);
      cursor_.y = static_cast<int16_t>(rows_ - 1);
    }
    if (Cell* c = at(cursor_.x, cursor_.y)) *c = Cell{ch, attr_now};
    ++cursor_.x;
  }
  if (cursor_.x >= cols_) {
    cursor_.x = 0;
    ++cursor_.y;
    if (cursor_.y >= rows_) cursor_.y = static_cast<int16_t>(rows_ - 1);
  }
}

void FakeConsole::fill_char(char ch, uint32_t count, platform::Coord from) {
  int idx = from.y * cols_ + from.x;
  for (uint32_t i = 0; i < count && idx < cols_ * rows_; ++i, ++idx) cells_[static_cast<size_t>(idx)].ch = ch;
}

void FakeConsole::fill_attribute(uint16_t attr, uint32_t count, platform::Coord from) {
  int idx = from.y * cols_ + from.x;
  for (uint32_t i = 0; i < count && idx < cols_ * rows_; ++i, ++idx) cells_[static_cast<size_t>(idx)].attr = attr;
}

void FakeConsole::scroll(platform::SmallRect src, platform::Coord dest, char fill, uint16_t fill_attr) {
  std::vector<Cell> copy = cells_;
  for (int r = src.top; r <= src.bottom; ++r) {
    for (int c = src.left; c <= src.right; ++c) {
      if (Cell* cell = at(c, r)) *cell = Cell{fill, fill_attr};
    }
  }
  for (int r = src.top; r <= src.bottom; ++r) {
    for (int c = src.left; c <= src.right; ++c) {
      const int dr = dest.y + (r - src.top);
      const int dc = dest.x + (c - src.left);
      if (Cell* d = at(dc, dr)) *d = copy[static_cast<size_t>(r * cols_ + c)];
    }
  }
}

int FakeConsole::getch() {
  if (keys.empty()) return 27;  // a script that runs out of keys ends the run
  const int k = keys.front();
  keys.pop_front();
  return k;
}

}  // namespace kova::fake
