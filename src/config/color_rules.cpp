/*
 * Keeps extension rules and level colours in fixed-size tables, each with its own count; a reset
 * zeroes both, slots included.
 */
#include "config/color_rules.h"

namespace kova {

ext_color_rule ext_color_rules[kMaxExtRules];
uint32_t ext_rule_count = 0;
uint8_t level_colors[kMaxLevelColors];
int32_t level_color_count = 0;

void reset_color_rules() {
  for (auto& r : ext_color_rules) r = ext_color_rule{};
  ext_rule_count = 0;
  for (auto& c : level_colors) c = 0;
  level_color_count = 0;
}

}  // namespace kova
