#include "diag/error_text.h"

#include <string>

#include "platform/diagnostics.h"
#include "platform/platform.h"

namespace kova {

const char* last_error_text() {
  static std::string text;
  auto& d = platform::diag();
  text = d.error_text(d.last_error());
  if (text.size() > 260) text.resize(260);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text.c_str();
}

}  // namespace kova
