// The directory search behind the Win32 file system.
#pragma once

#include "platform/file_system.h"

namespace kova::platform::win32 {

// The wide-character file search on a UTF-8 filespec; a next result that
// fails with access denied is asked for again up to denied_retries times.
FindStart find_first(const std::string& filespec, int denied_retries);

}  // namespace kova::platform::win32
