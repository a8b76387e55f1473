// The run from start to end: settings read, one report, the exit.
#pragma once

#include "core/run_state.h"

namespace kova {

// Runs the program on the run state installed (core/run_state.h) and
// ends by throwing ExitRequest, like every run.
[[noreturn]] void run_program(int count, char** args);
// The same, with every way out turned into the exit status.
int run_program_with_status(int count, char** args);

// The listing of every directory group, one after the other, and of one:
// false when a folder could not be read (said on standard error).
bool list_groups(RunState& state);
bool list_files(RunState& state);

}  // namespace kova
