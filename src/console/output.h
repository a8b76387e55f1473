// Output routing: every report writes through these primitives, which go to
// the console driver in colour mode and to standard output in plain mode,
// count the lines they end and pause after each screenful.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/driver.h"
#include "core/console_state.h"
#include "core/settings.h"

namespace kova {

// Writes what standard output holds. A failed write says why on standard
// error and throws FatalCondition; after that, output is dropped.
void flush_output(OutputState& output);

// A view over the routing's state, the console's and the settings it
// reads: free to make, handed to whatever writes a report.
class Output {
 public:
  Output(OutputState& output, ConsoleState& console, const Settings& settings)
      : out_(output), console_(console), settings_(settings) {}

  // Sets the console up (its failure is said through this routing).
  void console_init(const char* title) const;
  // Reads what the routing needs of the platform once the console is set up.
  void output_init() const;

  void put_char(uint8_t attr, char ch) const;
  void put_text(uint8_t attr, std::string_view text) const;
  // A name of width screen columns. Control characters are shown as '?'
  // wherever the report goes (console, terminal, file or pipe).
  void put_field(uint8_t attr, std::string_view text, uint32_t width) const;
  void put_repeat(uint8_t attr, char ch, int count) const;
  // ch count times, however many: in colour mode in runs the console takes
  // (put_repeat cuts a longer run), so fills wider than a run keep what
  // follows them in its column.
  void put_fill(uint8_t attr, char ch, long count) const;
  void put_rule(uint8_t attr, char ch) const;
  // Text made of line-drawing characters (the single-byte set of the
  // settings), written in the output's encoding.
  void put_frame(uint8_t attr, std::string_view cp437_text) const;
  void new_line() const;
  void clear_screen() const;

  int window_width() const;
  int cursor_col() const;
  int cursor_row() const;
  bool is_redirected() const { return console_.redirected; }

  // Names and paths are UTF-8 inside. Output that is no console is UTF-8
  // throughout; a console is written in its output code page until a name
  // needs more (its first character lies above U+00FF, or the code page
  // cannot hold it): then it is switched to UTF-8 (once), and names, frames
  // and labels are written as UTF-8 from then on.
  void switch_to_utf8_output() const;
  bool utf8_output() const { return out_.utf8; }
  // Screen columns of a name or path in the output encoding: on UTF-8 the
  // columns a terminal gives it (wide characters two, combining marks none),
  // in a console code page one a byte of its form there.
  uint32_t text_width(std::string_view text) const;

  // The standard output stream itself: buffered, in call order with the
  // primitives' plain output.
  void stdout_write(std::string_view bytes) const;
  // A name on standard output (batch lines): bytes as read for a file or
  // pipe, control characters shown as '?' on a terminal.
  void stdout_write_name(std::string_view name) const;
  // A batch line: prefix, name and suffix each as stdout_write_name writes
  // it, then a line feed, in one piece.
  void stdout_write_line(std::string_view prefix, std::string_view name, std::string_view suffix) const;
  void flush_output() const { kova::flush_output(out_); }
  // Bytes made ahead in the output's form (lines rendered on a worker):
  // written after what is held, as the primitives would have written them.
  void put_rendered(std::string_view bytes) const;
  // The same routing and console over a buffer of its own that is never
  // flushed or paused on (OutputState::held), for lines rendered ahead.
  Output held_into(OutputState& held) const { return Output(held, console_, settings_); }
  size_t held_size() const { return out_.out.size(); }
  // A new line may stop for a key: lines must be counted as they go out.
  bool may_pause() const { return settings_.pause != 0 && !console_.redirected && !out_.no_keyboard; }
  bool write_failed() const { return out_.write_failed; }
  // On every way out: the start attribute back and standard output flushed.
  void finish_output() const;

  bool color() const { return settings_.color != 0; }
  const Settings& settings() const { return settings_; }
  ConsoleDriver driver() const { return {console_, out_}; }

 private:
  friend class LinePiece;

  void flush_when_full() const;
  void out_append(std::string_view s) const;
  void plain_advance(std::string_view s) const;
  std::string frame_text(std::string_view cp437) const;
  std::string_view in_output_encoding(std::string_view text, std::string& converted) const;
  template <typename Sink>
  void with_safe_text(std::string_view utf8_text, bool keep_breaks, Sink sink) const;
  void append_shown(std::string_view utf8_text, bool terminal) const;
  std::string_view fitted_prompt() const;
  void show_prompt(std::string_view prompt) const;
  std::string_view redraw_prompt(std::string_view shown) const;

  OutputState& out_;
  ConsoleState& console_;
  const Settings& settings_;
};

// One cell or line made of segments in colours of their own. In colour
// mode each segment goes to the console at once, in its attribute; in
// plain mode the segments are appended to the output buffer as they come,
// without looking at each byte, and the output column moves once, when the
// piece is done. done() may write the output (and throw on a failed
// write); a piece that goes out of scope undone only moves the column.
class LinePiece {
 public:
  explicit LinePiece(const Output& out);
  ~LinePiece();
  LinePiece(const LinePiece&) = delete;
  LinePiece& operator=(const LinePiece&) = delete;

  // Fixed text of printable ASCII: one column a byte.
  void text(uint8_t attr, std::string_view fixed);
  // A name of width columns, shown safely as put_field does.
  void name(uint8_t attr, std::string_view text, uint32_t width);
  void blanks(uint8_t attr, int count);
  void done();

 private:
  Output out_;
  bool color_;
  int columns_ = 0;
};

}  // namespace kova
