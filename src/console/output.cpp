#include "console/output.h"

#include <string>

#include "console/driver.h"
#include "console/terminal_text.h"
#include "core/quit.h"
#include "core/run_state.h"
#include "platform/char_width.h"
#include "platform/console.h"
#include "platform/diagnostics.h"
#include "platform/platform.h"
#include "platform/process.h"

namespace kova {

namespace {

constexpr size_t kFlushAt = 1 << 16;

bool color() { return run().settings.color != 0; }

void flush_when_full() {
  if (run().output.out.size() >= kFlushAt) flush_output();
}

void out_append(std::string_view s) {
  run().output.out.append(s);
  flush_when_full();
}

void plain_advance(std::string_view s) {
  for (char c : s) {
    if (c == '\n' || c == '\r') {
      run().output.plain_col = 0;
    } else if (!run().output.utf8 || (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++run().output.plain_col;
    }
  }
}

std::string frame_text(std::string_view cp437) {
  std::string s;
  if (!run().output.utf8) return std::string(cp437);
  s.reserve(cp437.size() * 3);
  for (char c : cp437) append_frame_char(s, c);
  return s;
}

bool ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Text is UTF-8 inside; a console that is not in UTF-8 gets it in its own
// code page. A text that code page cannot hold switches the console to
// UTF-8 first, so that no character is shown as '?'. converted holds the
// code-page form when one was made.
std::string_view in_output_encoding(std::string_view text, std::string& converted) {
  if (run().output.utf8 || ascii(text)) return text;
  if (!platform::console().output_code_page_holds(text)) {
    switch_to_utf8_output();
    return text;
  }
  converted = platform::console().to_output_code_page(text);
  return converted;
}

// Fixed texts carry line breaks of their own; anything else that could
// move a terminal's cursor is shown as '?'. Reports are shown so wherever
// they go: a file or pipe is often read on a terminal later (cat, less),
// and a row must not be split by a name. Only batch lines keep the bytes
// as read, for scripts.
template <typename Sink>
void with_safe_text(std::string_view utf8_text, bool keep_breaks, Sink sink) {
  std::string converted;
  const std::string_view text = in_output_encoding(utf8_text, converted);
  if (needs_safety(text, run().output.utf8, keep_breaks)) {
    std::string safe;
    safe.reserve(text.size());
    append_safe(safe, text, run().output.utf8, keep_breaks);
    sink(std::string_view(safe));
  } else {
    sink(text);
  }
}

// The same, appended straight to the output buffer (no copy of the safe
// form); the caller sees to the flush. terminal false keeps the bytes.
void append_shown(std::string_view utf8_text, bool terminal) {
  std::string converted;
  const std::string_view text = in_output_encoding(utf8_text, converted);
  OutputState& o = run().output;
  if (terminal && needs_safety(text, o.utf8, false)) {
    append_safe(o.out, text, o.utf8, false);
  } else {
    o.out.append(text);
  }
}

}  // namespace

// Output that is no console is UTF-8 from its first byte to its last,
// whatever names come: a later switch would leave the file in two
// encodings.
void output_init() {
  run().output.stdout_terminal = platform::process().stdout_is_terminal();
  run().output.utf8 = run().console.redirected || platform::console().output_code_page() == 65001;
}

void switch_to_utf8_output() {
  if (run().output.utf8) return;
  // The console reads bytes in the code page in force when they are
  // written: what is held goes out before the switch.
  flush_output();
  platform::console().set_output_code_page(65001);
  run().output.utf8 = true;
}
bool utf8_output() { return run().output.utf8; }

uint32_t text_width(std::string_view text) {
  if (run().output.utf8) return platform::terminal_columns(text);
  if (ascii(text)) return static_cast<uint32_t>(text.size());
  return static_cast<uint32_t>(platform::console().to_output_code_page(text).size());
}

void put_char(uint8_t attr, char ch) {
  if (color()) {
    flush_output();
    set_text_attr(attr);
    dputc(ch);
    return;
  }
  std::string s;
  append_frame_char(s, ch);
  out_append(run().output.utf8 ? std::string_view(s) : std::string_view(&ch, 1));
  ++run().output.plain_col;
}

void put_text(uint8_t attr, std::string_view text) {
  if (color()) {
    flush_output();
    set_text_attr(attr);
    with_safe_text(text, true, [](std::string_view t) { dputs(t); });
    return;
  }
  with_safe_text(text, true, [](std::string_view t) {
    out_append(t);
    plain_advance(t);
  });
}

void put_field(uint8_t attr, std::string_view text, uint32_t width) {
  if (color()) {
    flush_output();
    set_text_attr(attr);
    with_safe_text(text, false, [width](std::string_view t) { dputsn(t, static_cast<int>(width)); });
    return;
  }
  append_shown(text, true);
  flush_when_full();
  run().output.plain_col += static_cast<int>(width);
}

void put_repeat(uint8_t attr, char ch, int count) {
  if (color()) {
    flush_output();
    dputnchar(ch, attr, count);
    return;
  }
  if (count <= 0) return;
  if (run().output.utf8 && static_cast<unsigned char>(ch) >= 0x80) {
    std::string one;
    append_frame_char(one, ch);
    for (int i = 0; i < count; ++i) out_append(one);
  } else {
    run().output.out.append(static_cast<size_t>(count), ch);
    flush_when_full();
  }
  run().output.plain_col += count;
}

LinePiece::LinePiece() : color_(color()) {}

LinePiece::~LinePiece() {
  if (!color_) run().output.plain_col += columns_;
}

void LinePiece::text(uint8_t attr, std::string_view fixed) {
  if (color_) {
    put_text(attr, fixed);
    return;
  }
  run().output.out.append(fixed);
  columns_ += static_cast<int>(fixed.size());
}

void LinePiece::name(uint8_t attr, std::string_view text, uint32_t width) {
  if (color_) {
    put_field(attr, text, width);
    return;
  }
  append_shown(text, true);
  columns_ += static_cast<int>(width);
}

void LinePiece::blanks(uint8_t attr, int count) {
  if (color_) {
    put_repeat(attr, ' ', count);
    return;
  }
  if (count <= 0) return;
  run().output.out.append(static_cast<size_t>(count), ' ');
  columns_ += count;
}

void LinePiece::done() {
  if (color_) return;
  run().output.plain_col += columns_;
  columns_ = 0;
  flush_when_full();
}

void put_rule(uint8_t attr, char ch) {
  put_repeat(attr, ch, window_width() - 1);
  new_line();
}

void put_frame(uint8_t attr, std::string_view cp437_text) {
  const std::string t = frame_text(cp437_text);
  if (color()) {
    flush_output();
    set_text_attr(attr);
    dputs(t);
    return;
  }
  out_append(t);
  run().output.plain_col += static_cast<int>(cp437_text.size());
}

namespace {

constexpr std::string_view kPrompt = "Press any key to continue (or ESC to exit)";

// The prompt, cut to the window so that it never wraps: erasing it takes
// its one row.
std::string_view fitted_prompt() {
  const int room = window_width() - 1;
  return kPrompt.substr(0, room < 1 ? 1 : (static_cast<size_t>(room) < kPrompt.size() ? room : kPrompt.size()));
}

void show_prompt(std::string_view prompt) {
  if (color()) {
    set_text_attr(run().settings.colornhead);
    dputs(prompt);
  } else {
    out_append(prompt);
  }
  flush_output();
}

// The window changed or the program went on after a stop (the shell wrote
// on the screen): the prompt again, where the cursor now is, in the
// window's width.
std::string_view redraw_prompt(std::string_view shown) {
  take_screen_change();
  const std::string_view prompt = fitted_prompt();
  if (color()) {
    erase_rewrapped(static_cast<int>(shown.size()));
  } else {
    out_append("\r");
  }
  show_prompt(prompt);
  return prompt;
}

}  // namespace

void new_line() {
  if (color()) {
    dnewline();
  } else {
    out_append("\n");
    run().output.plain_col = 0;
    take_screen_change();
  }
  if (run().settings.pause == 0 || run().console.redirected || run().output.no_keyboard) return;
  // A line that wrapped took more than one row of the window.
  run().output.line_count += 1 + run().console.wrapped_rows;
  run().console.wrapped_rows = 0;
  if (run().output.line_count < static_cast<uint32_t>(run().console.screen_rows - 1)) return;

  std::string_view shown = fitted_prompt();
  show_prompt(shown);
  int key = get_key();
  while (key == platform::kScreenChanged) {
    shown = redraw_prompt(shown);
    key = get_key();
  }
  const bool quit = (key & 0xFFFF) == 27;
  if (quit && !platform::console().shell_starts_at_cursor()) throw UserQuit{};
  // The end of input: no key will ever come, so no pause waits for one.
  if (key == -1) run().output.no_keyboard = true;
  if (color()) {
    dreturn();
    dclreol();
  } else {
    out_append("\n");
    run().output.plain_col = 0;
  }
  if (quit) throw UserQuit{};
  run().output.line_count = 1;
  run().console.wrapped_rows = 0;
}

void clear_screen() {
  run().output.line_count = 0;
  run().console.wrapped_rows = 0;
  flush_output();
  dclrscr();
}

int window_width() {
  const auto& w = run().console.screen.window;
  return static_cast<int>(w.right) - static_cast<int>(w.left) + 1;
}

int cursor_col() {
  if (!color()) return run().output.plain_col;
  locate_cursor();
  return run().console.screen.cursor.x;
}
int cursor_row() {
  if (color()) locate_cursor();
  return run().console.screen.cursor.y;
}
bool is_redirected() { return run().console.redirected; }

void stdout_write(std::string_view bytes) { out_append(bytes); }

void stdout_write_name(std::string_view name) {
  append_shown(name, run().output.stdout_terminal);
  flush_when_full();
}

void stdout_write_line(std::string_view prefix, std::string_view name, std::string_view suffix) {
  const bool terminal = run().output.stdout_terminal;
  for (std::string_view part : {prefix, name, suffix}) append_shown(part, terminal);
  run().output.out.push_back('\n');
  flush_when_full();
}

void flush_output() {
  OutputState& o = run().output;
  if (o.out.empty()) return;
  if (o.write_failed) {
    o.out.clear();
    return;
  }
  // What the console backend holds back was written before these bytes.
  platform::console().flush();
  const platform::Status written = platform::process().write_stdout(o.out);
  o.out.clear();
  if (written) return;
  // Output that is lost is no success: say why once, and end with 1.
  o.write_failed = true;
  std::string cause = platform::diag().error_text(written.error());
  while (!cause.empty() && (cause.back() == '\n' || cause.back() == '\r')) cause.pop_back();
  platform::process().write_stderr("kova: write error: " + cause + "\n");
  throw FatalCondition{ExitStatus::kWriteError};
}

void finish_output() {
  flush_output();
  restore_text_attr();
  platform::console().flush();
}

}  // namespace kova
