// UTF-8 helpers shared by the backends and the output routing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kova::platform {

// Decodes one UTF-8 sequence at s[i]; len receives its byte count (1 for an
// invalid byte, which decodes as itself with valid false).
struct Utf8Step {
  uint32_t code = 0;
  uint32_t len = 1;
  bool valid = false;
};
Utf8Step utf8_step(std::string_view s, size_t i);

// UTF-16 code units of the decoded name; an invalid byte counts one.
uint32_t utf16_width(std::string_view utf8);

// The first code unit of the name in UTF-16 (a byte that is not valid
// UTF-8 gives its own value).
uint32_t first_utf16_unit(std::string_view utf8);

// UTF-16 (a command line as the system keeps it) in UTF-8; a lone
// surrogate becomes U+FFFD.
std::string utf8_from_utf16(std::u16string_view text);

// Appends the UTF-8 form of one code point (at most U+10FFFF).
void append_utf8(std::string& out, uint32_t code_point);

}  // namespace kova::platform
