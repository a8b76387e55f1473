/*
 * Fetches the platform's text for an error number and trims it.
 */
#include "diag/error_text.h"

#include "platform/diagnostics.h"
#include "platform/platform.h"

namespace kova {

std::string last_error_text(uint32_t error) {
  std::string text = platform::diag().error_text(error);
  if (text.size() > 260) text.resize(260);
  // The empty test comes first because back() needs at least one character.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace kova
