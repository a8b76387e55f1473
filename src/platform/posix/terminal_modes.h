// The terminal's input modes while the program runs: keys one by one and
// unechoed, as a console delivers them, and everything put back on every
// way out, also when a signal ends the process.
#pragma once

#include <cstddef>

namespace kova::platform::posix {

// Writes all n bytes to standard output (a terminal here), going on after
// interrupted calls. Async-signal-safe.
void write_all(const char* p, std::size_t n);

// Installs the handlers of SIGINT, SIGTERM, SIGHUP and SIGQUIT; then saves the
// modes of fd, switches it to single unechoed keys and sets them again
// after a stop (SIGCONT). False when fd is no terminal (the handlers stay).
bool enter_key_mode(int fd);
// The saved modes back (nothing when enter_key_mode did not succeed).
void leave_key_mode();
// Whether the title was pushed on the terminal's title stack and must be
// popped on the way out.
void note_title_pushed();

// What a signal handler writes on its way out: default colours and the
// title popped. Async-signal-safe.
void write_reset_sequences();

}  // namespace kova::platform::posix
