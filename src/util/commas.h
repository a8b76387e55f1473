// Decimal numbers with a comma between each group of three digits.
#pragma once

#include <cstdint>

namespace kova {

inline constexpr int kCommasBufferSize = 27;

// Writes into destination (at least 27 characters) or, when it is null, into
// a buffer of its own that the next such call overwrites.
char* format_with_commas(uint64_t value, char* destination = nullptr);

}  // namespace kova
