// The directory search behind the Win32 file system.
#pragma once

#include "platform/file_system.h"

namespace kova::platform::win32 {

// The wide-character file search on an ANSI filespec; a next result that
// fails with access denied is asked for again up to denied_retries times.
FindStart find_first(const std::string& filespec, int denied_retries);
// The same search on a UTF-8 filespec, which reaches names the ANSI code
// page cannot spell.
FindStart find_first_open(const std::string& filespec, int denied_retries);
// An ANSI path in UTF-8.
Result<std::string> open_path(const std::string& path);

}  // namespace kova::platform::win32
