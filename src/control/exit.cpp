#include "control/exit.h"

#include "console/output.h"

namespace kova {

namespace {
const char* message(ExitStatus status) {
  switch (status) {
    case ExitStatus::kOk: return "";
    case ExitStatus::kNoMemory: return "Out of memory";
    case ExitStatus::kInvalidSpec: return "Invalid drive or path specified";
  }
  return "";
}
}  // namespace

void error_exit(ExitStatus status, const char* name) {
  if (status != ExitStatus::kOk) {
    const char* msg = message(status);
    // The name is the user's filespec, or the path it resolved to: on a
    // terminal its control characters must not act as escape sequences.
    if (name != nullptr) {
      stdout_write_name(name);
      stdout_write(": ");
    }
    stdout_write(msg);
    stdout_write("\n");
  }
  finish_output();
  throw ExitRequest{status};
}

void fail_with(ExitStatus status, const std::string& text) {
  stdout_write_name(text);  // may echo the user's token
  stdout_write("\n");
  finish_output();
  throw ExitRequest{status};
}

}  // namespace kova
