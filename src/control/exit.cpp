#include "control/exit.h"

#include "console/output.h"

namespace kova {

namespace {
const char* const error_messages[] = {"", "Out of memory", "Invalid drive or path specified"};
}

void error_exit(int status, const char* name) {
  if (status != 0) {
    const char* msg = (status > 0 && status < 3) ? error_messages[status] : "";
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

void fail_with(int status, const std::string& text) {
  stdout_write_name(text);  // may echo the user's token
  stdout_write("\n");
  finish_output();
  throw ExitRequest{status};
}

}  // namespace kova
