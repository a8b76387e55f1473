// The program's own short-text matcher (exclusions, colour rules,
// configuration keys, duplicate filespecs): either side may hold * and ?.
#pragma once

#include <cstddef>
#include <string_view>

#include "util/ascii.h"

namespace kova {

// True on a match. A '*' on either side ends the walk with a
// match; '?' matches one character; letters compare without case. No
// backtracking. A text ends at its end or at a NUL byte, whichever comes
// first. Inline: every entry meets every colour rule and exclusion.
constexpr bool wildcard_match(std::string_view a, std::string_view b) {
  // Walks the common length; where one text ends, the other must end too.
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  std::size_t i = 0;
  for (; i < n; ++i) {
    const char ca = a[i];
    const char cb = b[i];
    if (ca == '\0' || cb == '\0') return ca == cb;
    if (ca == '*' || cb == '*') return true;
    if (ca == '?' || cb == '?') continue;
    if (ca != cb && ascii_lower(ca) != ascii_lower(cb)) return false;
  }
  const bool a_ended = i == a.size() || a[i] == '\0';
  const bool b_ended = i == b.size() || b[i] == '\0';
  return a_ended && b_ended;
}

// A fixed slot (an exclusion, a colour rule's pattern) is read up to its
// terminator, without measuring it first.
template <std::size_t N>
constexpr bool wildcard_match(std::string_view a, const char (&slot)[N]) {
  return wildcard_match(a, std::string_view(slot, N));
}

}  // namespace kova
