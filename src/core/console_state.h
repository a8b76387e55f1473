// What the console driver and the output routing remember between calls.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"

namespace kova {

struct ConsoleState {
  platform::ScreenBufferInfo screen{};  // from start; cursor and attribute tracked
  uint16_t start_attr = 7;
  int screen_rows = 0;
  bool redirected = false;
  bool cursor_located = false;  // the tracked cursor is no guess of the backend's
  uint32_t wrapped_rows = 0;    // rows begun by wrapping since the last line end
  bool cleared = false;         // the run's one clear of the screen is done
};

struct OutputState {
  uint32_t line_count = 0;       // lines since the last pause
  std::string out;               // standard output, written in large blocks
  bool stdout_terminal = false;  // names must not reach a terminal raw
  bool utf8 = false;             // frames and names are UTF-8 on the output
  int plain_col = 0;             // the output column in plain mode
  bool write_failed = false;     // standard output failed: the rest is dropped
  bool no_keyboard = false;      // no key can be read: the pause is off
  // Lines rendered ahead on a worker: kept whole in out for the main thread
  // to write, never flushed here, never paused on.
  bool held = false;
};

}  // namespace kova
