// Where links lead: the final path of a reparse point and the target of a
// shortcut file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/result.h"

namespace kova::platform {

struct ShortcutTarget {
  std::string path;       // as stored, environment variables unexpanded (at most 259 bytes)
  std::string arguments;  // at most 259 bytes
};

class Links {
 public:
  virtual ~Links() = default;
  // The final path of the file that opening path reaches (links followed),
  // as the system spells it (on Windows "\\?\C:\..."). Fails with the
  // open's error number when the path cannot be opened (a dangling link, a
  // target without access). An empty path means the file was opened but
  // the system names no final path for it.
  virtual Result<std::string> final_path(const std::string& path) = 0;
  // The target stored in the shortcut file at path (a shell link), read
  // through the shell's link object. Fails when any step fails: with the
  // system error number where the failing step's COM result carries one (a
  // missing file: kErrorFileNotFound), else with the COM result's 32 bits;
  // a reading of the arguments that gives a success code other than S_OK
  // fails with that code. Where there are no shell links it fails with
  // kErrorNotSupported.
  virtual Result<ShortcutTarget> read_shortcut(const std::string& path) = 0;
};

}  // namespace kova::platform
