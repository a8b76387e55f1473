// How many columns a terminal gives a character: East Asian wide and
// full-width characters take two, combining marks and zero-width format
// characters none, everything else one. Shared by the terminal backend,
// which models where its cursor stands, and the core, which lays names
// out in columns when the output is UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

namespace kova::platform {

int char_columns(uint32_t code_point);

// The columns of UTF-8 text; a byte that is not valid UTF-8 takes one.
uint32_t terminal_columns(std::string_view utf8);

}  // namespace kova::platform
