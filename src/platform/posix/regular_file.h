// Opening a file the program reads (a configuration file, a shortcut) only
// when it is a regular file: opening a device can have effects of its own
// (a watchdog, a tape), and a FIFO would wait for a writer.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/result.h"

namespace kova::platform::posix {

// A read-only descriptor of the regular file at path, and its status as
// the descriptor gives it. The path is looked at before anything is
// opened; the open neither waits nor takes a controlling terminal, and the
// descriptor must still be the file looked at. A folder fails with EISDIR,
// anything else that is no regular file with EINVAL.
struct RegularFile {
  int fd = -1;
  struct stat status {};
};
Result<RegularFile> open_regular_file(const std::string& path);

}  // namespace kova::platform::posix
