// Where links lead: the final path of a reparse point and the target of a
// shortcut file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace kova::platform {

struct ShortcutTarget {
  std::string path;       // as stored, environment variables unexpanded (at most 259 bytes)
  std::string arguments;  // at most 259 bytes
};

// A listed entry as the links calls open it: its directory as the filespec
// named it (the output encoding, separator included) and its name as the
// search returned it. On Windows that name is UTF-8 even where the listing
// shows it in the ANSI code page, so a name with characters outside that
// code page still names its own file; on POSIX it is the directory's bytes.
struct EntryPath {
  std::string_view dir;
  std::string_view name;
};

class Links {
 public:
  virtual ~Links() = default;
  // The final path of the file that opening the entry reaches (links
  // followed), as the system spells it (on Windows "\\?\C:\...", however
  // long). Fails with the open's error number when the entry cannot be
  // opened (a dangling link, a loop, a target without access). An empty
  // path means the file was opened but the system names no final path.
  virtual Result<std::string> final_path(const EntryPath& entry) = 0;
  // The target stored in the shortcut file (a shell link). Fails when any
  // step of reading it fails or the file is no consistent shell link: with
  // the system error number where the failing step carries one, else with
  // the COM result's 32 bits; a reading of the arguments that gives a
  // success code other than S_OK fails with that code.
  virtual Result<ShortcutTarget> read_shortcut(const EntryPath& entry) = 0;
};

}  // namespace kova::platform
