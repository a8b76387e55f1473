#pragma once

#include "platform/file_system.h"

namespace kova::platform::posix {

FindStart find_first(const std::string& spec, FindDetail detail);

}  // namespace kova::platform::posix
