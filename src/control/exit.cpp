#include "control/exit.h"

#include "console/output.h"

namespace kova {

namespace {
const char* const error_messages[] = {"", "Out of memory", "Invalid drive or path specified"};
}

void error_exit(int status, const char* name) {
  if (status != 0) {
    const char* msg = (status > 0 && status < 3) ? error_messages[status] : "";
    std::string line;
    if (name != nullptr) {
      line = std::string(name) + ": " + msg + "\n";
    } else {
      line = std::string(msg) + "\n";
    }
    stdout_write(line);
  }
  finish_output();
  throw ExitRequest{status};
}

void fail_with(int status, const std::string& text) {
  stdout_write(text + "\n");
  finish_output();
  throw ExitRequest{status};
}

}  // namespace kova
