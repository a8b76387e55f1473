// Entries kept out of a listing by their extension.
#pragma once

#include <cstdint>

namespace kova {

inline constexpr int32_t kMaxExclusions = 20;

extern char exclusion_patterns[kMaxExclusions][9];
extern int32_t exclusion_count;

void add_exclusion(const char* pattern);
void apply_exclusions();
void reset_exclusions();

}  // namespace kova
