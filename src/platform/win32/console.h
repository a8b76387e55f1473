// The Win32 console: the screen-buffer calls on standard output, keys read
// as console input events.
#pragma once

#include <deque>

#include "platform/console.h"

namespace kova::platform::win32 {

class WinConsole final : public Console {
 public:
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

 private:
  void* input();  // the console's input buffer (a HANDLE)
  void* input_ = nullptr;
  bool input_tried_ = false;
  std::deque<int> codes_;  // the codes of a key not yet returned
};

}  // namespace kova::platform::win32
