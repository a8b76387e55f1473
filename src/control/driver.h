// The run from start to end: settings read, one report, the exit.
#pragma once

#include <cstdint>
#include <string>

namespace kova {

extern uint32_t group_first;
extern uint32_t group_last;
extern std::string spec_dir;
extern uint32_t spec_dir_len;
extern std::string exe_ini_path;
extern std::string ini_write_path;

// Ends by throwing ExitRequest, like every run.
[[noreturn]] void run_program(int count, char** args);
void list_files();
void list_groups();

// Every piece of global state back to process start (for tests).
void reset_program_state();

}  // namespace kova
