// The directory search behind the POSIX file system.
#pragma once

#include "platform/file_system.h"

namespace kova::platform::posix {

FindStart find_first(const std::string& filespec, FindDetail detail);

}  // namespace kova::platform::posix
