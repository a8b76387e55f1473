// The console screen buffer and the keyboard, in the shape of the Win32
// console: a buffer of cells with a cursor and 16-bit attributes. On POSIX
// the terminal is the console. The calls that Windows answers with a BOOL
// answer with a Status or a Result carrying the call's error number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace kova::platform {

struct Coord {
  int16_t x = 0;
  int16_t y = 0;
};

struct SmallRect {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
};

struct ScreenBufferInfo {
  Coord size;
  Coord cursor;
  uint16_t attributes = 0;
  SmallRect window;
  Coord max_window;
};

enum class StdHandle { kOutput, kInput };

// What getch gives when its wait for a key was cut short because the screen
// changed (see Console::screen_changed): redraw, then wait again.
constexpr int kScreenChanged = -2;

// Called on the interrupt, break or close event (event code as Windows gives).
using CtrlHandler = void (*)(uint32_t event);

class Console {
 public:
  virtual ~Console() = default;

  // Whether the process has that standard handle.
  virtual Status std_handle_valid(StdHandle which) = 0;
  // How a message names the failed lookup of standard output: the call
  // that failed, on a system that has one.
  virtual const char* std_output_name() const { return "GetStdHandle(STD_OUTPUT_HANDLE)"; }
  // Fails when standard output is not a console screen buffer.
  virtual Result<ScreenBufferInfo> screen_buffer_info() = 0;
  virtual Status set_title(std::string_view title) = 0;
  // The output mode of standard output's screen buffer.
  virtual Result<uint32_t> get_mode() = 0;
  virtual Status set_mode(uint32_t mode) = 0;
  virtual void set_ctrl_handler(CtrlHandler handler) = 0;

  virtual void set_cursor(Coord pos) = 0;
  virtual void set_attribute(uint16_t attr) = 0;
  // Bytes at the console's cursor in the output code page.
  virtual void write(std::string_view bytes) = 0;
  virtual void fill_char(char ch, uint32_t count, Coord from) = 0;
  virtual void fill_attribute(uint16_t attr, uint32_t count, Coord from) = 0;
  // Moves src to dest; the uncovered cells get fill_char in fill_attr.
  virtual void scroll(SmallRect src, Coord dest, char fill_char, uint16_t fill_attr) = 0;
  virtual void set_output_code_page(uint32_t cp) = 0;
  virtual uint32_t output_code_page() = 0;
  // Text in UTF-8 as the output code page spells it (for a console not in
  // UTF-8), and whether that code page holds every character of it. Where
  // the output is always UTF-8 the text stays as it is.
  virtual std::string to_output_code_page(std::string_view utf8) { return std::string(utf8); }
  virtual bool output_code_page_holds(std::string_view /*utf8*/) { return true; }

  // Keys with the codes of the run-time library's _getch and _kbhit:
  // extended keys come as 0 or 224 and then a second code; -1 at the end
  // of input, kScreenChanged as said there.
  virtual int getch() = 0;
  virtual bool kbhit() = 0;

  // Where the cursor stands when screen_buffer_info() could only guess it
  // (a terminal has to be asked): finds out, once; true when the next
  // screen_buffer_info() gives the real place.
  virtual bool locate_cursor() { return false; }
  // Whether the window changed size, or the program went on after a stop
  // while others wrote on the screen, since the last call; the next
  // screen_buffer_info() gives the window and the cursor as they now are.
  virtual bool screen_changed() { return false; }

  // Whether the shell that gets the terminal back prints its prompt where
  // the cursor was left (a POSIX shell does; the command shell starts a
  // line of its own), so an early end must not leave a prompt on the row.
  virtual bool shell_starts_at_cursor() { return false; }

  // Sends output the backend holds back (a terminal buffers its sequences);
  // called before anything else reaches standard output and at exit.
  virtual void flush() {}
};

}  // namespace kova::platform
