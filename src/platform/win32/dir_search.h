#pragma once

#include "platform/file_system.h"

namespace kova::platform::win32 {

// The wide-character file search on an ANSI spec.
FindStart find_first(const std::string& spec);

}  // namespace kova::platform::win32
