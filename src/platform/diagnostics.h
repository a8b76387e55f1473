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
  virtual uint32_t last_error() = 0;
  virtual void set_last_error(uint32_t code) = 0;
  // The system's message for code, as the system gives it (line end included).
  virtual std::string error_text(uint32_t code) = 0;
};

}  // namespace kova::platform
