#include "console/output.h"

#include <string>

#include "console/driver.h"
#include "console/terminal_text.h"
#include "control/exit.h"
#include "control/settings.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/process.h"

namespace kova {

uint32_t line_count = 0;

namespace {

constexpr size_t kFlushAt = 1 << 16;

std::string g_out;              // standard output, written in large blocks
bool g_stdout_terminal = false; // names must not reach a terminal raw
bool g_utf8 = false;            // frames and names are UTF-8 on the output
int g_plain_col = 0;            // the output column in plain mode

bool colour() { return settings.color != 0; }

void out_append(std::string_view s) {
  g_out.append(s);
  if (g_out.size() >= kFlushAt) flush_output();
}

void plain_advance(std::string_view s) {
  for (char c : s) {
    if (c == '\n' || c == '\r') {
      g_plain_col = 0;
    } else if (!g_utf8 || (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++g_plain_col;
    }
  }
}

std::string frame_text(std::string_view cp437) {
  std::string s;
  if (!g_utf8) return std::string(cp437);
  s.reserve(cp437.size() * 3);
  for (char c : cp437) append_frame_char(s, c);
  return s;
}

// Fixed texts carry line breaks of their own; anything else that could
// move a terminal's cursor is shown as '?'.
template <typename Sink>
void with_safe_text(std::string_view text, bool terminal, bool keep_breaks, Sink sink) {
  if (terminal && needs_safety(text, g_utf8, keep_breaks)) {
    std::string safe;
    safe.reserve(text.size());
    append_safe(safe, text, g_utf8, keep_breaks);
    sink(std::string_view(safe));
  } else {
    sink(text);
  }
}

}  // namespace

void output_init() {
  g_stdout_terminal = platform::process().stdout_is_terminal();
  g_utf8 = platform::console().output_code_page() == 65001;
}

void set_utf8_output() { g_utf8 = true; }
bool utf8_output() { return g_utf8; }

void put_char(uint8_t attr, char ch) {
  if (colour()) {
    flush_output();
    set_text_attr(attr);
    dputc(ch);
    return;
  }
  std::string s;
  append_frame_char(s, ch);
  out_append(g_utf8 ? std::string_view(s) : std::string_view(&ch, 1));
  ++g_plain_col;
}

void put_text(uint8_t attr, std::string_view text) {
  if (colour()) {
    flush_output();
    set_text_attr(attr);
    with_safe_text(text, true, true, [](std::string_view t) { dputs(t); });
    return;
  }
  with_safe_text(text, g_stdout_terminal, true, [](std::string_view t) {
    out_append(t);
    plain_advance(t);
  });
}

void put_field(uint8_t attr, std::string_view text, uint32_t width) {
  if (colour()) {
    flush_output();
    set_text_attr(attr);
    with_safe_text(text, true, false, [width](std::string_view t) { dputsn(t, static_cast<int>(width)); });
    return;
  }
  with_safe_text(text, g_stdout_terminal, false, [](std::string_view t) { out_append(t); });
  g_plain_col += static_cast<int>(width);
}

void put_repeat(uint8_t attr, char ch, int count) {
  if (colour()) {
    flush_output();
    dputnchar(ch, attr, count);
    return;
  }
  if (count <= 0) return;
  if (g_utf8 && static_cast<unsigned char>(ch) >= 0x80) {
    std::string one;
    append_frame_char(one, ch);
    for (int i = 0; i < count; ++i) out_append(one);
  } else {
    g_out.append(static_cast<size_t>(count), ch);
    if (g_out.size() >= kFlushAt) flush_output();
  }
  g_plain_col += count;
}

void put_rule(uint8_t attr, char ch) {
  put_repeat(attr, ch, window_width() - 1);
  new_line();
}

void put_frame(uint8_t attr, std::string_view cp437_text) {
  const std::string t = frame_text(cp437_text);
  if (colour()) {
    flush_output();
    set_text_attr(attr);
    dputs(t);
    return;
  }
  out_append(t);
  g_plain_col += static_cast<int>(cp437_text.size());
}

void new_line() {
  if (colour()) {
    dnewline();
  } else {
    out_append("\n");
    g_plain_col = 0;
  }
  if (settings.pause == 0 || console_state.redirected) return;
  ++line_count;
  if (line_count < static_cast<uint32_t>(console_state.screen_rows - 1)) return;

  static constexpr std::string_view kPrompt = "Press any key to continue (or ESC to exit)";
  if (colour()) {
    set_text_attr(settings.colornhead);
    dputs(kPrompt);
  } else {
    out_append(kPrompt);
  }
  flush_output();
  const int key = get_key();
  if ((key & 0xFFFF) == 27) error_exit(0);
  if (colour()) {
    dreturn();
    dclreol();
  } else {
    out_append("\n");
    g_plain_col = 0;
  }
  line_count = 1;
}

void clear_screen() {
  line_count = 0;
  flush_output();
  dclrscr();
}

int window_width() {
  const auto& w = console_state.screen.window;
  return static_cast<int>(w.right) - static_cast<int>(w.left) + 1;
}

int cursor_col() { return colour() ? console_state.screen.cursor.x : g_plain_col; }
int cursor_row() { return console_state.screen.cursor.y; }
bool is_redirected() { return console_state.redirected; }

void stdout_write(std::string_view bytes) { out_append(bytes); }

void stdout_write_name(std::string_view name) {
  with_safe_text(name, g_stdout_terminal, false, [](std::string_view t) { out_append(t); });
}

void flush_output() {
  if (g_out.empty()) return;
  // What the console backend holds back was written before these bytes.
  platform::console().flush();
  platform::process().write_stdout(g_out);
  g_out.clear();
}

void finish_output() {
  flush_output();
  restore_text_attr();
  platform::console().flush();
}

void reset_output() {
  line_count = 0;
  g_out.clear();
  g_plain_col = 0;
  g_stdout_terminal = false;
  g_utf8 = false;
}

}  // namespace kova
