#include "core/exclusion_list.h"

#include <cstring>

namespace kova {

void ExclusionList::add(std::string_view pattern) {
  if (count >= kMaxExclusions) return;
  auto& slot = patterns[static_cast<size_t>(count)];
  // Like strncpy into a 9-byte slot: a NUL inside the text ends it.
  const size_t nul = pattern.find('\0');
  if (nul != std::string_view::npos) pattern = pattern.substr(0, nul);
  const size_t n = pattern.size() < kPatternMax ? pattern.size() : kPatternMax;
  slot.fill('\0');
  std::memcpy(slot.data(), pattern.data(), n);
  ++count;
}

void ExclusionList::add_token(std::string_view token_after_bang) {
  const size_t dot = token_after_bang.find('.');
  if (dot != std::string_view::npos) add(token_after_bang.substr(dot));
}

}  // namespace kova
