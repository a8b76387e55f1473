#include "diag/error_text.h"

#include <string>

#include "platform/diagnostics.h"
#include "platform/platform.h"

namespace kova {

const char* last_error_text(uint32_t error) {
  static std::string text;
  text = platform::diag().error_text(error);
  if (text.size() > 260) text.resize(260);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text.c_str();
}

}  // namespace kova
