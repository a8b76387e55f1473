// A virtual console screen buffer: cells of character and attribute, a real
// cursor, title, modes and a scripted keyboard. Without a screen it stands
// for redirected output.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/console.h"

namespace kova::fake {

struct Cell {
  char ch = ' ';
  uint16_t attr = 7;
};

class FakeConsole final : public platform::Console {
 public:
  // A console of cols x rows; attached() false means standard output is a file.
  void attach(int cols, int rows, uint16_t start_attr = 7);
  bool attached() const { return attached_; }

  std::string row_text(int row) const;  // the characters of one row
  const Cell& cell(int col, int row) const;
  platform::Coord real_cursor() const { return cursor_; }
  std::string title;
  uint32_t mode = 0x1F;
  uint32_t code_page = 437;
  bool fail_title = false;
  bool fail_mode = false;
  bool output_valid = true;
  bool input_valid = true;
  int writes = 0;  // number of write calls
  uint16_t attr_now = 7;
  std::deque<int> keys;  // getch codes, in order
  platform::CtrlHandler handler = nullptr;

  bool std_handle_valid(platform::StdHandle which) override;
  bool screen_buffer_info(platform::ScreenBufferInfo& out) override;
  bool set_title(std::string_view t) override;
  bool get_mode(uint32_t& m) override;
  bool set_mode(uint32_t m) override;
  void set_ctrl_handler(platform::CtrlHandler h) override { handler = h; }
  void set_cursor(platform::Coord pos) override { cursor_ = pos; }
  void set_attribute(uint16_t attr) override { attr_now = attr; }
  void write(std::string_view bytes) override;
  void fill_char(char ch, uint32_t count, platform::Coord from) override;
  void fill_attribute(uint16_t attr, uint32_t count, platform::Coord from) override;
  void scroll(platform::SmallRect src, platform::Coord dest, char fill, uint16_t fill_attr) override;
  void set_output_code_page(uint32_t cp) override { code_page = cp; }
  uint32_t output_code_page() override { return code_page; }
  int getch() override;
  bool kbhit() override { return !keys.empty(); }

 private:
  Cell* at(int col, int row);
  bool attached_ = false;
  int cols_ = 0;
  int rows_ = 0;
  uint16_t start_attr_ = 7;
  platform::Coord cursor_{};
  std::vector<Cell> cells_;
};

}  // namespace kova::fake
