// Runs console calls on the real terminal backend in a child process whose
// terminal is a pseudo-terminal of the given size, and reads back what the
// backend drew through a terminal model. POSIX builds only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "contract/screen.h"
#include "platform/console.h"

namespace kova::contract {

struct PtyRun {
  Screen screen;                     // as the terminal shows it at the end
  std::string report;                // what the body returned, from the child
  std::vector<std::string> unknown;  // sequences the model could not draw
  std::string error;                 // empty when the child ran to its end
  std::string bytes;                 // everything the child wrote, for messages
};

// body gets the backend's console in the child; the text it returns comes
// back in report. A child that hangs is killed after a few seconds.
PtyRun run_in_pty(int cols, int rows, const std::function<std::string(platform::Console&)>& body);

}  // namespace kova::contract
