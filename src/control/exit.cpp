#include "control/exit.h"

#include <string>

#include "console/messages.h"
#include "console/output.h"
#include "control/run_output.h"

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
    // The name is the user's filespec, or the path it resolved to.
    std::string text;
    if (name != nullptr) text = std::string(name) + ": ";
    write_message(run_output(), text + msg);
  }
  run_output().finish_output();
  throw ExitRequest{status};
}

void end_run(ExitStatus status) {
  run_output().finish_output();
  throw ExitRequest{status};
}

void fail_with(ExitStatus status, const std::string& text) {
  write_message(run_output(), text);  // may echo the user's token
  run_output().finish_output();
  throw ExitRequest{status};
}

}  // namespace kova
