// Random bytes through the shortcut reader: it must never read outside the
// buffer, and whatever it accepts must be text the listing can print.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/common/shell_link.h"
#include "platform/utf.h"

namespace {

bool valid_utf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const kova::platform::Utf8Step step = kova::platform::utf8_step(s, i);
    if (!step.valid) return false;
    i += step.len;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto target = kova::platform::parse_shell_link(std::span<const uint8_t>(data, size));
  if (!target) return 0;
  if (target->path.size() > 259 || target->arguments.size() > 259) std::abort();
  if (!valid_utf8(target->path) || !valid_utf8(target->arguments)) std::abort();
  return 0;
}
