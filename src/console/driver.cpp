#include "console/driver.h"

#include <string>

#include "console/messages.h"
#include "console/output.h"
#include "console/terminal_text.h"
#include "core/limits.h"
#include "core/quit.h"
#include "diag/error_text.h"
#include "diag/trace.h"
#include "platform/char_width.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/utf.h"

namespace kova {

namespace {

void trace_failure(uint32_t error, const char* call) { trace("[%u] %s\n", error, call); }

// The character at text[i]: its bytes and the columns it takes. In UTF-8 a
// wide character takes two and a combining mark none, as the terminal
// shows them; in the ANSI code page every byte is one character.
struct Glyph {
  size_t len = 1;
  int columns = 1;
};
Glyph glyph_at(bool utf8, std::string_view text, size_t i) {
  if (!utf8 || static_cast<unsigned char>(text[i]) < 0x80) return {};
  const platform::Utf8Step st = platform::utf8_step(text, i);
  return {st.len, st.valid ? platform::char_columns(st.code) : 1};
}

// Runs on a thread of the system's while the main thread may be writing:
// it only puts the output mode back into a state that leaves the console
// usable, and the default handling then ends the process.
void ctrl_handler(uint32_t /*event*/) {
  const auto mode = platform::console().get_mode();
  if (!mode) trace_failure(mode.error(), "GetConsoleMode");
  const auto set = platform::console().set_mode(mode.value_or(0) | 3);
  if (!set) trace_failure(set.error(), "SetConsoleMode");
}

[[noreturn]] void handle_failure(const Output& messages, const std::string& what, uint32_t error) {
  write_message(messages, what + last_error_text(error));
  throw FatalCondition{ExitStatus::kNoConsole};
}

}  // namespace

// Plain output still held for standard output goes first, so that the two
// channels stay in call order.
platform::Console& ConsoleDriver::con() {
  flush_output(out_);
  return platform::console();
}

void ConsoleDriver::write_run(std::string_view piece) {
  if (!piece.empty()) con().write(piece);
}

void ConsoleDriver::sync_cursor() { con().set_cursor(st_.screen.cursor); }

void ConsoleDriver::blank_row(int16_t row) {
  const auto width = static_cast<uint32_t>(st_.screen.size.x);
  con().fill_char(' ', width, platform::Coord{0, row});
  con().fill_attribute(st_.start_attr, width, platform::Coord{0, row});
}

// With wrap at end of line the console moves its cursor on as soon as the
// last cell of a row is written, and on the last row of the buffer it
// scrolls the buffer itself. Scrolling again would leave an empty row under
// the text, so then only the new last row is blanked in the start attribute
// (the console's own scroll filled it in the current one).
bool ConsoleDriver::console_scrolled_itself() {
  const auto real = con().screen_buffer_info();
  if (!real) return false;
  return real->cursor.x == 0 && real->cursor.y == st_.screen.size.y - 1;
}

// row_full: the text written since the row began reached the buffer width.
void ConsoleDriver::line_advance(bool row_full) {
  auto& s = st_.screen;
  s.cursor.x = 0;
  if (s.cursor.y < s.size.y - 1) {
    ++s.cursor.y;
  } else if (row_full && console_scrolled_itself()) {
    blank_row(static_cast<int16_t>(s.size.y - 1));
  } else {
    const platform::SmallRect src{0, 1, static_cast<int16_t>(s.size.x - 1), static_cast<int16_t>(s.size.y - 1)};
    con().scroll(src, platform::Coord{0, 0}, ' ', st_.start_attr);
  }
  sync_cursor();
}

void ConsoleDriver::locate_cursor() {
  auto& st = st_;
  if (st.cursor_located || st.redirected) return;
  st.cursor_located = true;
  if (!con().locate_cursor()) return;
  if (const auto real = con().screen_buffer_info()) st.screen.cursor = real->cursor;
}

bool ConsoleDriver::take_screen_change() {
  auto& st = st_;
  if (st.redirected || !platform::console().screen_changed()) return false;
  const auto now = con().screen_buffer_info();
  if (!now) return false;
  const uint16_t attr = st.screen.attributes;
  st.screen = *now;
  st.screen.attributes = attr;
  st.screen_rows = st.screen.window.bottom - st.screen.window.top + 1;
  st.cursor_located = true;
  return true;
}

void ConsoleDriver::erase_rewrapped(int columns) {
  auto& s = st_.screen;
  const int w = s.size.x;
  int first = s.cursor.y;
  // Re-wrapped, the text's last row holds what is left over the width.
  if (w > 0 && columns > w && columns % w != 0 && s.cursor.x == columns % w) first -= columns / w;
  if (first < 0) first = 0;
  for (int row = s.cursor.y; row >= first; --row) {
    dgotoxy(0, row);
    dclreol();
  }
}

void ConsoleDriver::console_init(const char* title, const Output& messages) {
  st_ = ConsoleState{};
  if (const auto h = con().std_handle_valid(platform::StdHandle::kOutput); !h) {
    handle_failure(messages, std::string(con().std_output_name()) + ": ", h.error());
  }
  // A closed standard input is no failure: without a keyboard no pause
  // waits for a key, and a batch listing never reads one.
  if (title != nullptr) {
    if (const auto set = con().set_title(title); !set) trace_failure(set.error(), "SetConsoleTitle");
  }
  const auto screen = con().screen_buffer_info();
  if (!screen) {
    st_.screen = platform::ScreenBufferInfo{};
    st_.redirected = true;
    return;
  }
  st_.screen = *screen;
  st_.start_attr = st_.screen.attributes == 0 ? 7 : st_.screen.attributes;
  const auto got = con().get_mode();
  if (!got) trace_failure(got.error(), "GetConsoleMode");
  // Without a mode, processed output and wrapping keep the console usable.
  const uint32_t mode = got.value_or(3);
  if (const auto set = con().set_mode(mode & 3); !set) trace_failure(set.error(), "SetConsoleMode");
  con().set_ctrl_handler(ctrl_handler);
  const auto& w = st_.screen.window;
  st_.screen_rows = w.bottom - w.top + 1;
}

// Standard output that is no console gets no attributes: on a terminal
// backend they would reach the file as escape sequences.
void ConsoleDriver::restore_text_attr() {
  if (st_.redirected) return;
  st_.screen.attributes = st_.start_attr;
  con().set_attribute(st_.start_attr);
}

void ConsoleDriver::set_text_attr(uint8_t attr) {
  st_.screen.attributes = attr;
  if (st_.redirected) return;
  con().set_attribute(attr);
}

void ConsoleDriver::dgotoxy(int col, int row) {
  st_.cursor_located = true;
  st_.screen.cursor = platform::Coord{static_cast<int16_t>(col), static_cast<int16_t>(row)};
  sync_cursor();
}

void ConsoleDriver::dputs_at(int row, int col, std::string_view text) {
  dgotoxy(col, row);
  dputs(text);
}

// A write that filled its row to the last cell leaves the tracked column at
// the width: the console has moved its cursor on already (and scrolled, on
// the last row), and the next character that takes a column starts there.
void ConsoleDriver::resolve_full_row() {
  auto& s = st_.screen;
  if (s.size.x > 0 && s.cursor.x >= s.size.x) {
    line_advance(true);
    ++st_.wrapped_rows;
  }
}

void ConsoleDriver::dputs(std::string_view text) {
  if (text.empty()) return;
  take_screen_change();
  locate_cursor();
  auto& s = st_.screen;
  const int w = s.size.x;
  if (w <= 0) return;

  size_t columns_needed = 0;
  bool breaks = false;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\n' || text[i] == '\r') {
      breaks = true;
      break;
    }
    const Glyph g = glyph_at(out_.utf8, text, i);
    columns_needed += static_cast<size_t>(g.columns);
    i += g.len;
  }
  if (!breaks && columns_needed > 0) resolve_full_row();
  const int x0 = s.cursor.x;
  // The whole length decides: a text of 64K columns or more must not pass
  // for a short one.
  if (!breaks && columns_needed <= static_cast<size_t>(w - x0)) {
    con().write(text);
    s.cursor.x = static_cast<int16_t>(x0 + static_cast<int>(columns_needed));
    return;
  }

  // Every wrap is followed: what was written stays where the console put
  // it, and the next write goes on after it.
  size_t run_start = 0;
  int x = x0;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\n') {
      write_run(text.substr(run_start, i - run_start));
      s.cursor.x = static_cast<int16_t>(x);
      line_advance(x >= w);
      x = 0;
      run_start = ++i;
    } else if (c == '\r') {
      write_run(text.substr(run_start, i - run_start));
      if (x >= w) {
        line_advance(true);  // the console's cursor is on the next row already
      } else {
        s.cursor.x = 0;
        sync_cursor();
      }
      x = 0;
      run_start = ++i;
    } else {
      const Glyph g = glyph_at(out_.utf8, text, i);
      if (g.columns > 0 && x + g.columns > w) {
        // The row is full (or has one cell left for a wide character):
        // the text so far stays on it, this character starts the next row
        // (after the console's own scroll, if any).
        write_run(text.substr(run_start, i - run_start));
        line_advance(x >= w);
        ++st_.wrapped_rows;
        x = 0;
        run_start = i;
      }
      x += g.columns;
      i += g.len;
    }
  }
  write_run(text.substr(run_start));
  s.cursor.x = static_cast<int16_t>(x);
}

void ConsoleDriver::dputc(char ch) {
  std::string s;
  if (out_.utf8) {
    append_frame_char(s, ch);
  } else {
    s.push_back(ch);
  }
  dputs(s);
}

// A field takes its width on the screen whatever its bytes: the text is
// written and followed through its wraps like any other.
void ConsoleDriver::dputsn(std::string_view text, int width) {
  if (st_.screen.size.x <= 0) {
    con().write(text);
    st_.screen.cursor.x = static_cast<int16_t>(st_.screen.cursor.x + width);
    return;
  }
  dputs(text);
}

void ConsoleDriver::dputnchar(char ch, uint8_t attr, int count) {
  if (count > kRepeatRunMax) {
    trace("dputnchar: count too large: %d\n", count);
    count = kRepeatRunMax;
  }
  set_text_attr(attr);
  if (count <= 0) return;
  std::string repeated;
  if (out_.utf8 && static_cast<unsigned char>(ch) >= 0x80) {
    std::string one;
    append_frame_char(one, ch);
    repeated.reserve(one.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) repeated += one;
  } else {
    repeated.assign(static_cast<size_t>(count), ch);
  }
  dputs(repeated);
}

void ConsoleDriver::dfollow_foreign_text(std::string_view text) {
  // A cursor not yet asked for is asked for now, after the text: the
  // answer is where the text left it.
  if (!st_.cursor_located) {
    locate_cursor();
    return;
  }
  auto& s = st_.screen;
  const int w = s.size.x;
  if (w <= 0 || s.size.y <= 0) return;
  int x = s.cursor.x;
  int y = s.cursor.y;
  const auto down = [&] {
    x = 0;
    if (y < s.size.y - 1) ++y;  // on the last row the terminal scrolled itself
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\n') {
      down();
      ++i;
      continue;
    }
    if (c == '\r') {
      x = 0;
      ++i;
      continue;
    }
    const Glyph g = glyph_at(out_.utf8, text, i);
    if (x + g.columns > w) down();
    x += g.columns;
    i += g.len;
  }
  if (x >= w) down();
  s.cursor = platform::Coord{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  sync_cursor();
}

void ConsoleDriver::dnewline() {
  take_screen_change();
  locate_cursor();
  line_advance(st_.screen.cursor.x == st_.screen.size.x);
}

void ConsoleDriver::dreturn() {
  locate_cursor();
  st_.screen.cursor.x = 0;
  sync_cursor();
}

void ConsoleDriver::dclreol() {
  locate_cursor();
  const auto real = con().screen_buffer_info();
  if (!real) return;
  const int n = st_.screen.max_window.x - real->cursor.x;
  if (n > 0) {
    con().fill_char(' ', static_cast<uint32_t>(n), real->cursor);
    con().fill_attribute(st_.start_attr, static_cast<uint32_t>(n), real->cursor);
  }
  st_.screen.cursor = real->cursor;
  sync_cursor();
}

void ConsoleDriver::dclrscr() {
  take_screen_change();
  const auto& s = st_.screen;
  const int top = s.window.top < 0 ? 0 : s.window.top;
  const int bottom = s.window.bottom >= s.size.y ? s.size.y - 1 : s.window.bottom;
  const auto width = static_cast<uint32_t>(s.size.x);
  // Wine stores a fill that crosses the end of a row but does not draw it
  // on the terminal; one fill per row is drawn by every console. The rows
  // of the visible window are filled one by one, the rest of a tall buffer
  // in one piece above and one below it.
  const auto fill_rows = [&](int from, int to) {
    if (to < from) return;
    const auto cells = width * static_cast<uint32_t>(to - from + 1);
    const platform::Coord at{0, static_cast<int16_t>(from)};
    con().fill_char(' ', cells, at);
    con().fill_attribute(st_.start_attr, cells, at);
  };
  fill_rows(0, top - 1);
  for (int row = top; row <= bottom; ++row) fill_rows(row, row);
  fill_rows(bottom + 1, s.size.y - 1);
  st_.screen.cursor = platform::Coord{0, 0};
  st_.cursor_located = true;
  sync_cursor();
}

int ConsoleDriver::get_key() {
  con().flush();
  const int c = con().getch();
  if (c == platform::kScreenChanged) return c;
  if ((c & 0xFFFF) == 0) return con().getch() << 8;
  if ((c & 0xFFFF) == 0xE0) return (con().getch() << 8) | 0xE0;
  return c;
}

}  // namespace kova
