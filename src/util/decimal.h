// Decimal text of unsigned numbers: plain, zero-padded, or with a comma
// between each group of three digits. Every number field of the program
// goes through the one digit writer behind these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kova {

// The longest text with commas: 18,446,744,073,709,551,615.
inline constexpr std::size_t kCommasMaxLength = 26;

// Appends value right-aligned in width columns, padded on the left with
// fill: printf's "%*llu" with a blank, "%0*llu" with '0'. A longer number
// is never cut.
void append_decimal(std::string& out, uint64_t value, std::size_t width = 0, char fill = ' ');

// Appends value with thousands separators, right-aligned with blanks in
// width columns (printf's "%*s" of the text), never cut.
void append_with_commas(std::string& out, uint64_t value, std::size_t width = 0);

std::string format_with_commas(uint64_t value);

}  // namespace kova
