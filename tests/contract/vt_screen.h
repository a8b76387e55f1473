// A small model of a VT-style terminal screen (as xterm and tmux draw), for
// reading back what the terminal backend wrote to a pty: printable UTF-8
// with the deferred wrap at the last column, CR and LF (LF scrolls the
// scroll region, and the new row takes the current background), cursor
// positioning, the scroll region, colours, the title and the cursor
// position report. Anything else is kept in unknown(), so a sequence the
// model does not draw fails the test instead of passing unseen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "contract/screen.h"

namespace kova::contract {

class VtScreen {
 public:
  VtScreen(int cols, int rows);

  void feed(std::string_view bytes);
  // What the terminal answers (cursor position reports), to be written back.
  std::string take_replies();

  // The characters, colours, cursor and title so far.
  const Screen& screen() const { return screen_; }
  const std::vector<std::string>& unknown() const { return unknown_; }
  // The application program command strings (ESC _ ... ESC \) seen, in order.
  const std::vector<std::string>& commands() const { return commands_; }

 private:
  enum class State { kGround, kEscape, kCsi, kString, kStringEscape };

  void byte(unsigned char b);
  void print(const std::string& glyph);
  void line_feed();
  void scroll_up();
  void csi(char final_byte);
  void sgr();
  void end_string();
  void flush_utf8();
  uint8_t current_attr() const { return static_cast<uint8_t>((bg_ << 4) | fg_); }

  Screen screen_;
  State state_ = State::kGround;
  bool pending_wrap_ = false;
  int top_ = 0;  // scroll region, rows inclusive
  int bottom_ = 0;
  int fg_ = 7;  // in console colour numbers
  int bg_ = 0;
  std::string utf8_;  // bytes of a character not yet complete
  size_t utf8_need_ = 0;
  std::string sequence_;  // parameters of a CSI, or a string's body
  char string_kind_ = 0;  // ']' or '_'
  std::string replies_;
  std::vector<std::string> unknown_;
  std::vector<std::string> commands_;
};

}  // namespace kova::contract
