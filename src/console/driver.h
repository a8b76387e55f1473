// The console screen driver: text at a cursor it tracks itself, in a text
// attribute, wrapped at the buffer width, scrolling the whole buffer at its
// last row; blanking and keys. A view over the state it keeps between calls
// (the console's and, for the encoding and the plain output it must send
// first, the output routing's): free to make, one for each caller.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/console_state.h"
#include "platform/console.h"

namespace kova {

class Output;

class ConsoleDriver {
 public:
  ConsoleDriver(ConsoleState& console, OutputState& output) : st_(console), out_(output) {}

  // messages: where a failure to set the console up is said.
  void console_init(const char* title, const Output& messages);
  void restore_text_attr();
  void set_text_attr(uint8_t attr);
  void dgotoxy(int col, int row);
  void dputs_at(int row, int col, std::string_view text);
  void dputs(std::string_view text);
  void dputc(char ch);
  void dputsn(std::string_view text, int width);
  void dputnchar(char ch, uint8_t attr, int count);
  void dnewline();
  void dreturn();
  void dclreol();
  void dclrscr();
  int get_key();

  // The tracked cursor where the console could only guess it at start: the
  // console is asked once, when the place is first needed (a screen cleared
  // first never needs it).
  void locate_cursor();
  // After the window changed or the program went on after a stop: the
  // window and the cursor as the console now has them, so that paging,
  // wrapping and the prompt fit the window the user now has. True when
  // they changed.
  bool take_screen_change();
  // A text of columns columns, written from column 0 of its row, ends at the
  // cursor; after a change of the window the terminal may have wrapped it
  // anew over several rows. Blanks them and leaves the cursor at column 0 of
  // the first.
  void erase_rewrapped(int columns);
  // Text another stream (standard error) wrote on the same terminal: the
  // tracked cursor moves on as the terminal moved it, scrolling included.
  void dfollow_foreign_text(std::string_view text);

 private:
  platform::Console& con();
  void write_run(std::string_view piece);
  void sync_cursor();
  void blank_row(int16_t row);
  bool console_scrolled_itself();
  void line_advance(bool row_full);
  void resolve_full_row();

  ConsoleState& st_;
  OutputState& out_;
};

}  // namespace kova
