// Every run ends here: the message of a failing status, the start colours
// restored, the process ended. The end travels as an exception to main so
// that tests can run the whole program in-process.
#pragma once

#include <string>

namespace kova {

struct ExitRequest {
  int status;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitNoMemory = 1;
inline constexpr int kExitInvalidSpec = 2;

// Prints "%s: %s\n" (name and the status's message) or the message alone.
[[noreturn]] void error_exit(int status, const char* name = nullptr);
// The same way out with a message of its own, for limits the user crossed.
[[noreturn]] void fail_with(int status, const std::string& text);

}  // namespace kova
