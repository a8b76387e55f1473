#include "console/output.h"

#include <cstdint>
#include <string>

#include "console/driver.h"
#include "console/terminal_text.h"
#include "core/limits.h"
#include "core/quit.h"
#include "platform/char_width.h"
#include "platform/console.h"
#include "platform/diagnostics.h"
#include "platform/platform.h"
#include "platform/process.h"

namespace kova {

namespace {

constexpr size_t kFlushAt = 1 << 16;

bool ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

void Output::flush_when_full() const {
  if (out_.out.size() >= kFlushAt && !out_.held) flush_output();
}

void Output::out_append(std::string_view s) const {
  out_.out.append(s);
  flush_when_full();
}

void Output::plain_advance(std::string_view s) const {
  for (char c : s) {
    if (c == '\n' || c == '\r') {
      out_.plain_col = 0;
    } else if (!out_.utf8 || (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++out_.plain_col;
    }
  }
}

std::string Output::frame_text(std::string_view cp437) const {
  std::string s;
  if (!out_.utf8) return std::string(cp437);
  s.reserve(cp437.size() * 3);
  for (char c : cp437) append_frame_char(s, c);
  return s;
}

// Text is UTF-8 inside; a console that is not in UTF-8 gets it in its own
// code page. A text that code page cannot hold switches the console to
// UTF-8 first, so that no character is shown as '?'. converted holds the
// code-page form when one was made.
std::string_view Output::in_output_encoding(std::string_view text, std::string& converted) const {
  if (out_.utf8 || ascii(text)) return text;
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
void Output::with_safe_text(std::string_view utf8_text, bool keep_breaks, Sink sink) const {
  std::string converted;
  const std::string_view text = in_output_encoding(utf8_text, converted);
  if (needs_safety(text, out_.utf8, keep_breaks)) {
    std::string safe;
    safe.reserve(text.size());
    append_safe(safe, text, out_.utf8, keep_breaks);
    sink(std::string_view(safe));
  } else {
    sink(text);
  }
}

// The same, appended straight to the output buffer (no copy of the safe
// form); the caller sees to the flush. terminal false keeps the bytes.
void Output::append_shown(std::string_view utf8_text, bool terminal) const {
  std::string converted;
  const std::string_view text = in_output_encoding(utf8_text, converted);
  OutputState& o = out_;
  if (terminal && needs_safety(text, o.utf8, false)) {
    append_safe(o.out, text, o.utf8, false);
  } else {
    o.out.append(text);
  }
}

void Output::console_init(const char* title) const { driver().console_init(title, *this); }

// Output that is no console is UTF-8 from its first byte to its last,
// whatever names come: a later switch would leave the file in two
// encodings.
void Output::output_init() const {
  out_.stdout_terminal = platform::process().stdout_is_terminal();
  out_.utf8 = console_.redirected || platform::console().output_code_page() == 65001;
}

void Output::switch_to_utf8_output() const {
  if (out_.utf8) return;
  // The console reads bytes in the code page in force when they are
  // written: what is held goes out before the switch.
  flush_output();
  platform::console().set_output_code_page(65001);
  out_.utf8 = true;
}

uint32_t Output::text_width(std::string_view text) const {
  if (out_.utf8) return platform::terminal_columns(text);
  if (ascii(text)) return static_cast<uint32_t>(text.size());
  return static_cast<uint32_t>(platform::console().to_output_code_page(text).size());
}

void Output::put_char(uint8_t attr, char ch) const {
  if (color()) {
    flush_output();
    driver().set_text_attr(attr);
    driver().dputc(ch);
    return;
  }
  std::string s;
  append_frame_char(s, ch);
  out_append(out_.utf8 ? std::string_view(s) : std::string_view(&ch, 1));
  ++out_.plain_col;
}

void Output::put_text(uint8_t attr, std::string_view text) const {
  if (color()) {
    flush_output();
    driver().set_text_attr(attr);
    with_safe_text(text, true, [this](std::string_view t) { driver().dputs(t); });
    return;
  }
  with_safe_text(text, true, [this](std::string_view t) {
    out_append(t);
    plain_advance(t);
  });
}

void Output::put_field(uint8_t attr, std::string_view text, uint32_t width) const {
  if (color()) {
    flush_output();
    driver().set_text_attr(attr);
    with_safe_text(text, false, [this, width](std::string_view t) { driver().dputsn(t, static_cast<int>(width)); });
    return;
  }
  append_shown(text, true);
  flush_when_full();
  out_.plain_col += static_cast<int>(width);
}

void Output::put_repeat(uint8_t attr, char ch, int count) const {
  if (color()) {
    flush_output();
    driver().dputnchar(ch, attr, count);
    return;
  }
  if (count <= 0) return;
  if (out_.utf8 && static_cast<unsigned char>(ch) >= 0x80) {
    std::string one;
    append_frame_char(one, ch);
    for (int i = 0; i < count; ++i) out_append(one);
  } else {
    out_.out.append(static_cast<size_t>(count), ch);
    flush_when_full();
  }
  out_.plain_col += count;
}

void Output::put_fill(uint8_t attr, char ch, long count) const {
  if (!color()) {
    if (count > 0) put_repeat(attr, ch, static_cast<int>(count > INT32_MAX ? INT32_MAX : count));
    return;
  }
  do {
    const long run = count < kRepeatRunMax ? count : kRepeatRunMax;
    put_repeat(attr, ch, static_cast<int>(run));
    count -= run;
  } while (count > 0);
}

LinePiece::LinePiece(const Output& out) : out_(out), color_(out.color()) {}

LinePiece::~LinePiece() {
  if (!color_) out_.out_.plain_col += columns_;
}

void LinePiece::text(uint8_t attr, std::string_view fixed) {
  if (color_) {
    out_.put_text(attr, fixed);
    return;
  }
  out_.out_.out.append(fixed);
  columns_ += static_cast<int>(fixed.size());
}

void LinePiece::name(uint8_t attr, std::string_view text, uint32_t width) {
  if (color_) {
    out_.put_field(attr, text, width);
    return;
  }
  out_.append_shown(text, true);
  columns_ += static_cast<int>(width);
}

void LinePiece::blanks(uint8_t attr, int count) {
  if (color_) {
    out_.put_fill(attr, ' ', count);
    return;
  }
  if (count <= 0) return;
  out_.out_.out.append(static_cast<size_t>(count), ' ');
  columns_ += count;
}

void LinePiece::done() {
  if (color_) return;
  out_.out_.plain_col += columns_;
  columns_ = 0;
  out_.flush_when_full();
}

void Output::put_rule(uint8_t attr, char ch) const {
  put_fill(attr, ch, window_width() - 1);
  new_line();
}

void Output::put_frame(uint8_t attr, std::string_view cp437_text) const {
  const std::string t = frame_text(cp437_text);
  if (color()) {
    flush_output();
    driver().set_text_attr(attr);
    driver().dputs(t);
    return;
  }
  out_append(t);
  out_.plain_col += static_cast<int>(cp437_text.size());
}

namespace {

constexpr std::string_view kPrompt = "Press any key to continue (or ESC to exit)";

}  // namespace

// The prompt, cut to the window so that it never wraps: erasing it takes
// its one row.
std::string_view Output::fitted_prompt() const {
  const int room = window_width() - 1;
  return kPrompt.substr(0, room < 1 ? 1 : (static_cast<size_t>(room) < kPrompt.size() ? room : kPrompt.size()));
}

void Output::show_prompt(std::string_view prompt) const {
  if (color()) {
    driver().set_text_attr(settings_.colornhead);
    driver().dputs(prompt);
  } else {
    out_append(prompt);
  }
  flush_output();
}

// The window changed or the program went on after a stop (the shell wrote
// on the screen): the prompt again, where the cursor now is, in the
// window's width.
std::string_view Output::redraw_prompt(std::string_view shown) const {
  driver().take_screen_change();
  const std::string_view prompt = fitted_prompt();
  if (color()) {
    driver().erase_rewrapped(static_cast<int>(shown.size()));
  } else {
    out_append("\r");
  }
  show_prompt(prompt);
  return prompt;
}

void Output::new_line() const {
  if (out_.held) {
    out_.out.push_back('\n');
    out_.plain_col = 0;
    return;
  }
  if (color()) {
    driver().dnewline();
  } else {
    out_append("\n");
    out_.plain_col = 0;
    driver().take_screen_change();
  }
  if (!may_pause()) return;
  // A line that wrapped took more than one row of the window.
  out_.line_count += 1 + console_.wrapped_rows;
  console_.wrapped_rows = 0;
  if (out_.line_count < static_cast<uint32_t>(console_.screen_rows - 1)) return;

  std::string_view shown = fitted_prompt();
  show_prompt(shown);
  int key = driver().get_key();
  while (key == platform::kScreenChanged) {
    shown = redraw_prompt(shown);
    key = driver().get_key();
  }
  const bool quit = (key & 0xFFFF) == 27;
  if (quit && !platform::console().shell_starts_at_cursor()) throw UserQuit{};
  // The end of input: no key will ever come, so no pause waits for one.
  if (key == -1) out_.no_keyboard = true;
  if (color()) {
    driver().dreturn();
    driver().dclreol();
  } else {
    out_append("\n");
    out_.plain_col = 0;
  }
  if (quit) throw UserQuit{};
  out_.line_count = 1;
  console_.wrapped_rows = 0;
}

void Output::clear_screen() const {
  out_.line_count = 0;
  console_.wrapped_rows = 0;
  flush_output();
  driver().dclrscr();
}

int Output::window_width() const {
  const auto& w = console_.screen.window;
  return static_cast<int>(w.right) - static_cast<int>(w.left) + 1;
}

int Output::cursor_col() const {
  if (!color()) return out_.plain_col;
  driver().locate_cursor();
  return console_.screen.cursor.x;
}
int Output::cursor_row() const {
  if (color()) driver().locate_cursor();
  return console_.screen.cursor.y;
}

void Output::stdout_write(std::string_view bytes) const { out_append(bytes); }

void Output::stdout_write_name(std::string_view name) const {
  append_shown(name, out_.stdout_terminal);
  flush_when_full();
}

void Output::stdout_write_line(std::string_view prefix, std::string_view name, std::string_view suffix) const {
  OutputState& o = out_;
  if (o.utf8 && !o.stdout_terminal) {
    // The bytes as given, with nothing to convert: a batch listing of a
    // million names into a file or a pipe spends its time here.
    o.out.append(prefix).append(name).append(suffix).push_back('\n');
  } else {
    for (std::string_view part : {prefix, name, suffix}) append_shown(part, o.stdout_terminal);
    o.out.push_back('\n');
  }
  flush_when_full();
}

namespace {

// Output that is lost is no success: say why once, and end with 1; after
// that, output is dropped.
[[noreturn]] void fail_write(OutputState& o, const platform::Status& written) {
  o.write_failed = true;
  std::string cause = platform::diag().error_text(written.error());
  while (!cause.empty() && (cause.back() == '\n' || cause.back() == '\r')) cause.pop_back();
  platform::process().write_stderr("kova: write error: " + cause + "\n");
  throw FatalCondition{ExitStatus::kWriteError};
}

void write_block(OutputState& o, std::string_view bytes) {
  if (o.write_failed) return;
  // What the console backend holds back was written before these bytes.
  platform::console().flush();
  const platform::Status written = platform::process().write_stdout(bytes);
  if (!written) fail_write(o, written);
}

}  // namespace

void flush_output(OutputState& o) {
  if (o.out.empty()) return;
  if (o.write_failed) {
    o.out.clear();
    return;
  }
  // What the console backend holds back was written before these bytes.
  platform::console().flush();
  const platform::Status written = platform::process().write_stdout(o.out);
  o.out.clear();
  if (!written) fail_write(o, written);
}

void Output::put_rendered(std::string_view bytes) const {
  if (bytes.empty()) return;
  if (out_.out.size() + bytes.size() < kFlushAt) {
    out_.out.append(bytes);
  } else {
    // A large block goes out as it is, without a copy into the buffer.
    flush_output();
    write_block(out_, bytes);
  }
  const size_t last_break = bytes.find_last_of("\n\r");
  if (last_break != std::string_view::npos) {
    out_.plain_col = 0;
    bytes.remove_prefix(last_break + 1);
  }
  plain_advance(bytes);
}

void Output::finish_output() const {
  flush_output();
  driver().restore_text_attr();
  platform::console().flush();
}

}  // namespace kova
