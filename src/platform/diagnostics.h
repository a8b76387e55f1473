// Debug output and the system's error texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kova::platform {

class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  // One debug-output call with the whole text.
  virtual void debug_output(std::string_view text) = 0;
  // The system's message for an error number (a Result's error()), as the
  // system gives it (line end included); empty when it has none.
  virtual std::string error_text(uint32_t code) = 0;
};

}  // namespace kova::platform
