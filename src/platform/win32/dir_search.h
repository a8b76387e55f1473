// The directory search behind the Win32 file system.
#pragma once

#include "platform/file_system.h"

namespace kova::platform::win32 {

// The wide-character file search on an ANSI filespec.
FindStart find_first(const std::string& filespec);

}  // namespace kova::platform::win32
