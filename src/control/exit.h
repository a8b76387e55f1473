// Every run ends here: the message of a failing status, the start colours
// restored, the process ended. The end travels as an exception to main so
// that tests can run the whole program in-process.
#pragma once

#include <string>

#include "core/quit.h"

namespace kova {

struct ExitRequest {
  ExitStatus status;
};

// Prints "%s: %s\n" (name and the status's message) or the message alone.
[[noreturn]] void error_exit(ExitStatus status, const char* name = nullptr);
// The same way out with a message of its own, for limits the user crossed.
[[noreturn]] void fail_with(ExitStatus status, const std::string& text);
// The end of a run whose failures (if any) have been said already.
[[noreturn]] void end_run(ExitStatus status);

}  // namespace kova
