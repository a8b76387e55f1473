// A virtual console screen buffer: cells of character and attribute, a real
// cursor, title, modes and a scripted keyboard. Without a screen it stands
// for redirected output. Writes behave as the Win32 console's WriteFile:
// processed output interprets the control characters, wrap at end of line
// moves the cursor on as soon as the last cell of a row is written and
// scrolls the buffer on its last row. In code page 65001 cells follow a
// terminal: a wide character takes two (wrapping first when one is left),
// a combining mark joins the cell before.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/console.h"

namespace kova::fake {

struct Cell {
  char ch = ' ';  // the byte; for a UTF-8 character its first byte
  uint16_t attr = 7;
  std::string wide;       // a whole UTF-8 character (code page 65001), else empty
  bool trailing = false;  // the second cell of a wide character: shows nothing
  std::string text() const { return trailing ? std::string() : wide.empty() ? std::string(1, ch) : wide; }
};

class FakeConsole final : public platform::Console {
 public:
  // A window of cols x rows at the top of a buffer of buffer_rows (at least
  // rows). Until attach() standard output is a file.
  void attach(int cols, int rows, uint16_t start_attr = 7, int buffer_rows = 0);
  bool attached() const { return attached_; }
  // The window becomes cols x rows, as when the user resizes a terminal
  // that does not reflow: each row keeps what it held, cut at the new
  // width; the cursor stays within; screen_changed() says so once.
  void resize(int cols, int rows);
  bool screen_changed() override {
    const bool was = changed_;
    changed_ = false;
    return was;
  }

  std::string row_text(int row) const;  // the characters of one row
  const Cell& cell(int col, int row) const;
  platform::Coord real_cursor() const { return cursor_; }
  int buffer_rows() const { return rows_; }

  std::string title;
  uint32_t mode = 0x3;  // processed output and wrap at end of line
  uint32_t code_page = 437;
  // The row the buffer's own scroll brings in takes the current attribute,
  // as on Windows and a terminal; wine's console gives it attribute 7.
  bool own_scroll_fills_7 = false;
  // 0: the call works; anything else is the error it fails with.
  uint32_t title_error = 0;
  uint32_t mode_error = 0;  // GetConsoleMode and SetConsoleMode
  uint32_t output_handle_error = 0;
  uint32_t input_handle_error = 0;
  int writes = 0;   // WriteFile calls
  int fills = 0;    // fill calls, characters and attributes
  int scrolls = 0;  // ScrollConsoleScreenBuffer calls
  int flushes = 0;
  uint16_t attr_now = 7;
  std::vector<uint16_t> attributes_set;  // every SetConsoleTextAttribute, in order
  std::deque<int> keys;                  // getch codes, in order; none left reads as ESC
  bool no_keyboard = false;              // getch reports the end of input
  int keys_read = 0;
  platform::CtrlHandler handler = nullptr;

  platform::Status std_handle_valid(platform::StdHandle which) override;
  // Without a screen the calls on it fail as a file's handle does.
  platform::Result<platform::ScreenBufferInfo> screen_buffer_info() override;
  platform::Status set_title(std::string_view t) override;
  platform::Result<uint32_t> get_mode() override;
  platform::Status set_mode(uint32_t m) override;
  void set_ctrl_handler(platform::CtrlHandler h) override { handler = h; }
  // Outside the buffer the call fails and the cursor stays.
  void set_cursor(platform::Coord pos) override;
  void set_attribute(uint16_t attr) override {
    attr_now = attr;
    attributes_set.push_back(attr);
  }
  void write(std::string_view bytes) override;
  void fill_char(char ch, uint32_t count, platform::Coord from) override;
  void fill_attribute(uint16_t attr, uint32_t count, platform::Coord from) override;
  void scroll(platform::SmallRect src, platform::Coord dest, char fill, uint16_t fill_attr) override;
  void set_output_code_page(uint32_t cp) override { code_page = cp; }
  uint32_t output_code_page() override { return code_page; }
  // Code page 28591 (ISO 8859-1) stands for a console code page that holds
  // some characters beyond ASCII and not others; any other keeps UTF-8 as it
  // is.
  std::string to_output_code_page(std::string_view utf8) override;
  bool output_code_page_holds(std::string_view utf8) override;
  int getch() override;
  bool kbhit() override { return !keys.empty(); }
  void flush() override { ++flushes; }

 private:
  Cell* at(int col, int row);
  void put_cell(Cell c);
  void next_row();
  bool attached_ = false;
  bool changed_ = false;
  int cols_ = 0;
  int rows_ = 0;  // buffer rows
  int window_rows_ = 0;
  uint16_t start_attr_ = 7;
  platform::Coord cursor_{};
  std::vector<Cell> cells_;
};

}  // namespace kova::fake
