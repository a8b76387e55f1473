// The directory tree report.
#pragma once

#include <cstdint>

namespace kova {

void list_tree(uint32_t count);

}  // namespace kova
