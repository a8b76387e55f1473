// Extension colour rules and tree level colours, filled by the
// configuration file.
#pragma once

#include <array>
#include <cstdint>

#include "core/limits.h"

namespace kova {

struct ext_color_rule {
  uint8_t color = 0;
  char pattern[kPatternMax + 1] = {};
};

struct ColorRules {
  std::array<ext_color_rule, kMaxExtRules> ext_color_rules{};
  uint32_t ext_rule_count = 0;
  std::array<uint8_t, kMaxLevelColors> level_colors{};
  int32_t level_color_count = 0;
};

}  // namespace kova
