// Output routing: every report writes through these primitives, which go to
// the console driver in colour mode and to standard output in plain mode,
// count the lines they end and pause after each screenful.
#pragma once

#include <cstdint>
#include <string_view>

namespace kova {

// Reads what the routing needs of the platform once the console is set up.
void output_init();

void put_char(uint8_t attr, char ch);
void put_text(uint8_t attr, std::string_view text);
// A name of width screen columns. Control characters are shown as '?'
// wherever the report goes (console, terminal, file or pipe).
void put_field(uint8_t attr, std::string_view text, uint32_t width);
void put_repeat(uint8_t attr, char ch, int count);
void put_rule(uint8_t attr, char ch);
// Text made of line-drawing characters (the single-byte set of the
// settings), written in the output's encoding.
void put_frame(uint8_t attr, std::string_view cp437_text);
void new_line();
void clear_screen();

int window_width();
int cursor_col();
int cursor_row();
bool is_redirected();

// Names and paths are UTF-8 inside. Output that is no console is UTF-8
// throughout; a console is written in its output code page until a name
// needs more (its first character lies above U+00FF, or the code page
// cannot hold it): then it is switched to UTF-8 (once), and names, frames
// and labels are written as UTF-8 from then on.
void switch_to_utf8_output();
bool utf8_output();
// Screen columns of a name or path in the output encoding: on UTF-8 the
// columns a terminal gives it (wide characters two, combining marks none),
// in a console code page one a byte of its form there.
uint32_t text_width(std::string_view text);

// One cell or line made of segments in colours of their own. In colour
// mode each segment goes to the console at once, in its attribute; in
// plain mode the segments are appended to the output buffer as they come,
// without looking at each byte, and the output column moves once, when the
// piece is done. done() may write the output (and throw on a failed
// write); a piece that goes out of scope undone only moves the column.
class LinePiece {
 public:
  LinePiece();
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
  bool color_;
  int columns_ = 0;
};

// The standard output stream itself: buffered, in call order with the
// primitives' plain output.
void stdout_write(std::string_view bytes);
// A name on standard output (batch lines): bytes as read for a file or
// pipe, control characters shown as '?' on a terminal.
void stdout_write_name(std::string_view name);
// A batch line: prefix, name and suffix each as stdout_write_name writes
// it, then a line feed, in one piece.
void stdout_write_line(std::string_view prefix, std::string_view name, std::string_view suffix);
// Writes what standard output holds. A failed write says why on standard
// error and throws FatalCondition; after that, output is dropped.
void flush_output();
// On every way out: the start attribute back and standard output flushed.
void finish_output();

}  // namespace kova
