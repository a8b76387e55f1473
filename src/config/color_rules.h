// Extension colour rules and tree level colours, filled by the
// configuration file.
#pragma once

#include <cstdint>

namespace kova {

struct ext_color_rule {
  uint8_t color = 0;
  char pattern[9] = {};
};

inline constexpr uint32_t kMaxExtRules = 200;
inline constexpr int32_t kMaxLevelColors = 20;

extern ext_color_rule ext_color_rules[kMaxExtRules];
extern uint32_t ext_rule_count;
extern uint8_t level_colors[kMaxLevelColors];
extern int32_t level_color_count;

void reset_color_rules();

}  // namespace kova
