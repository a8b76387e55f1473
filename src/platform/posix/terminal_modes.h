// The terminal's input modes while the program runs: keys one by one and
// unechoed, as a console delivers them, and everything put back on every
// way out, also when a signal ends or stops the process. The handlers
// never wait on the terminal: what it does not take at once is dropped.
#pragma once

#include <cstddef>
#include <string_view>

namespace kova::platform::posix {

// Writes all n bytes to standard output (a terminal here), going on after
// interrupted calls and waiting while it takes nothing. Not for handlers.
void write_all(const char* p, std::size_t n);

// Installs the handlers of the signals that end the program (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT), stop it (SIGTSTP), continue it and change
// the window (SIGCONT, SIGWINCH); once, and not for a signal the parent
// chose to ignore. Safe to call more than once, and without a terminal
// (the handlers then write nothing and only run the exit hook).
void install_signal_handlers();
// The handlers, then: saves the modes of fd and switches it to single
// unechoed keys, set again after a stop. False when fd is no terminal.
bool enter_key_mode(int fd);
// The saved modes back (nothing when enter_key_mode did not succeed).
void leave_key_mode();

// What the handlers need to know of the terminal, kept up to date by its
// owner. A dumb terminal gets no sequence from them.
void note_dumb_terminal(bool dumb);
// The title was pushed on the terminal's title stack and then set with
// set_title (the sequence that sets it, sent again after a stop).
void note_title(std::string_view set_title);
// The colour sequence the terminal shows after what has been written.
void note_drawn_color(std::string_view sgr);
// A cursor position report is still to come on fd (-1: none is due).
void note_answer_due(int fd);
// The pause prompt stands on the cursor's row: a signal that ends the
// program erases it, so the shell's next line starts clean.
void note_prompt_shown(bool shown);

// Whether the window changed or the program was continued after a stop
// (the shell wrote on the screen meanwhile) since the last call.
bool take_screen_change();
// A screen change is waiting to be taken.
bool screen_change_pending();

// Called first when a signal ends the program: async-signal-safe work of
// another part (a temporary file to remove). One hook; nullptr for none.
void set_exit_hook(void (*hook)());

}  // namespace kova::platform::posix
