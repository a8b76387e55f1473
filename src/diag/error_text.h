// The system's words for an error number.
#pragma once

#include <cstdint>
#include <string>

namespace kova {

// The text for the error a platform call failed with: at most 260
// characters, a final line feed removed (a carriage return before it
// stays). Empty when the system has no text.
std::string last_error_text(uint32_t error);

}  // namespace kova
