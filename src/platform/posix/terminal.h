// The terminal on standard output as the console: a screen buffer the size
// of the window, written with ANSI sequences, and a keyboard read raw.
#pragma once

#include <deque>
#include <string>

#include "platform/console.h"

namespace kova::platform::posix {

class Terminal final : public Console {
 public:
  Terminal() = default;
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool std_handle_valid(StdHandle which) override;
  bool screen_buffer_info(ScreenBufferInfo& out) override;
  bool set_title(std::string_view title) override;
  bool get_mode(uint32_t& mode) override;
  bool set_mode(uint32_t mode) override;
  void set_ctrl_handler(CtrlHandler handler) override;
  void set_cursor(Coord pos) override;
  void set_attribute(uint16_t attr) override;
  void write(std::string_view bytes) override;
  void fill_char(char ch, uint32_t count, Coord from) override;
  void fill_attribute(uint16_t attr, uint32_t count, Coord from) override;
  void scroll(SmallRect src, Coord dest, char fill_char, uint16_t fill_attr) override;
  void set_output_code_page(uint32_t cp) override;
  uint32_t output_code_page() override;
  int getch() override;
  bool kbhit() override;
  void flush() override;

 private:
  struct Fill {
    bool pending = false;
    char ch = ' ';
    uint32_t count = 0;
    Coord from;
  };

  void open();
  void ask_cursor_position();
  void emit(std::string_view s);
  void emit_attr(uint16_t attr);
  void emit_cursor(Coord pos);
  void draw_fill(uint16_t attr);
  void commit_fill();
  void advance(std::string_view bytes);
  bool read_more(int timeout_ms);
  void read_key();

  bool opened_ = false;
  bool is_terminal_ = false;
  int in_fd_ = -1;         // the terminal's keyboard, -1 when there is none
  bool own_in_fd_ = false;
  uint32_t mode_ = 3;
  uint16_t attr_ = 7;          // the current attribute of the console
  uint16_t drawn_attr_ = 7;    // what the terminal's colours now show
  Coord cursor_{};             // where the console's cursor stands
  Coord size_{};
  bool title_pushed_ = false;
  Fill fill_;
  std::string out_;            // sequences and text not yet written
  std::string in_;             // bytes read but not yet decoded
  std::deque<int> codes_;      // the second code of an extended key
};

}  // namespace kova::platform::posix
