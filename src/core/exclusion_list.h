// The extensions kept out of a listing, as the configuration file and the
// command line give them ("!" tokens).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/limits.h"

namespace kova {

struct ExclusionList {
  std::array<std::array<char, kPatternMax + 1>, kMaxExclusions> patterns{};
  int32_t count = 0;

  // At most 8 characters of pattern are kept; beyond the capacity further
  // patterns are dropped.
  void add(std::string_view pattern);
  // A "!" token: the pattern is the text from its first dot; a token
  // without a dot excludes nothing.
  void add_token(std::string_view token_after_bang);
  std::string_view pattern(int32_t i) const { return patterns[static_cast<size_t>(i)].data(); }
};

}  // namespace kova
