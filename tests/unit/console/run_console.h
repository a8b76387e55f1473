// The run's output routing and console driver as the tests reach them:
// views over the run state the fixture installed, and the primitives as
// free functions over them, so that a test reads as the sequence of calls
// it makes.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/driver.h"
#include "console/messages.h"
#include "console/output.h"
#include "core/run_state.h"

namespace kova {

// Built anew on each call from whatever run() returns at that moment, so after a test makes a
// second FakePlatform the helpers below work on the new run's state. Don't keep the returned view
// across such a change.
inline Output run_output() { return {run().output, run().console, run().settings}; }

inline void console_init(const char* title) { run_output().console_init(title); }
inline void output_init() { run_output().output_init(); }
inline void put_char(uint8_t attr, char ch) { run_output().put_char(attr, ch); }
inline void put_text(uint8_t attr, std::string_view text) { run_output().put_text(attr, text); }
// width is the number of columns the text takes, not its byte count and not a limit: the five
// bytes of "\xC3\xA9t\xC3\xA9" are passed with 3 and move the column by 3.
inline void put_field(uint8_t attr, std::string_view text, uint32_t width) {
  run_output().put_field(attr, text, width);
}
inline void put_repeat(uint8_t attr, char ch, int count) { run_output().put_repeat(attr, ch, count); }
inline void put_rule(uint8_t attr, char ch) { run_output().put_rule(attr, ch); }
// Takes code page 437 bytes, one column each, where put_text and put_field take UTF-8. Once the
// output is UTF-8, the single byte \xCD goes out as the three bytes \xE2\x95\x90.
inline void put_frame(uint8_t attr, std::string_view cp437_text) { run_output().put_frame(attr, cp437_text); }
// Can stop for a key and throws UserQuit on ESC, so a test on a console with the pause on must
// queue keys or stay below one screenful.
inline void new_line() { run_output().new_line(); }
inline void clear_screen() { run_output().clear_screen(); }
inline int window_width() { return run_output().window_width(); }
inline int cursor_col() { return run_output().cursor_col(); }
inline int cursor_row() { return run_output().cursor_row(); }
inline bool is_redirected() { return run_output().is_redirected(); }
inline void switch_to_utf8_output() { run_output().switch_to_utf8_output(); }
inline bool utf8_output() { return run_output().utf8_output(); }
inline uint32_t text_width(std::string_view text) { return run_output().text_width(text); }
inline void stdout_write(std::string_view bytes) { run_output().stdout_write(bytes); }
inline void stdout_write_name(std::string_view name) { run_output().stdout_write_name(name); }
inline void stdout_write_line(std::string_view prefix, std::string_view name, std::string_view suffix) {
  run_output().stdout_write_line(prefix, name, suffix);
}
inline void finish_output() { run_output().finish_output(); }
inline void flush_output() { run_output().flush_output(); }

// The state arguments stand in the opposite order to those of run_output. Both views share them,
// so a dgotoxy here shows in cursor_col above.
inline ConsoleDriver console_driver() { return {run().console, run().output}; }

inline void restore_text_attr() { console_driver().restore_text_attr(); }
inline void set_text_attr(uint8_t attr) { console_driver().set_text_attr(attr); }
inline void dgotoxy(int col, int row) { console_driver().dgotoxy(col, row); }
// Row comes before column here, but dgotoxy takes column first; both are int, so a swap compiles.
inline void dputs_at(int row, int col, std::string_view text) { console_driver().dputs_at(row, col, text); }
inline void dputs(std::string_view text) { console_driver().dputs(text); }
inline void dputc(char ch) { console_driver().dputc(ch); }
inline void dputsn(std::string_view text, int width) { console_driver().dputsn(text, width); }
// Character first, then attribute, the reverse of put_repeat; the two types convert silently.
inline void dputnchar(char ch, uint8_t attr, int count) { console_driver().dputnchar(ch, attr, count); }
inline void dnewline() { console_driver().dnewline(); }
inline void dreturn() { console_driver().dreturn(); }
inline void dclreol() { console_driver().dclreol(); }
inline void dclrscr() { console_driver().dclrscr(); }
inline int get_key() { return console_driver().get_key(); }
inline void locate_cursor() { console_driver().locate_cursor(); }
inline bool take_screen_change() { return console_driver().take_screen_change(); }
inline void erase_rewrapped(int columns) { console_driver().erase_rewrapped(columns); }
inline void dfollow_foreign_text(std::string_view text) { console_driver().dfollow_foreign_text(text); }

// Calls the overload that takes an Output, so this is no recursion.
inline void write_message(std::string_view text) { write_message(run_output(), text); }

}  // namespace kova
