// The fixed capacities of the program. They are behaviour: entries beyond
// them are dropped (rules, exclusions, level colours) or end the run (the
// filespecs, the batch texts and tokens given on the command line).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kova {

inline constexpr size_t kBatchTextMax = 39;    // characters of the batch prefix and suffix
inline constexpr size_t kTokenTextMax = 1023;  // characters of one command-line token
inline constexpr uint32_t kMaxFilespecs = 20;
inline constexpr int32_t kMaxExclusions = 20;
inline constexpr uint32_t kMaxExtRules = 200;
inline constexpr int32_t kMaxLevelColors = 20;
inline constexpr size_t kPatternMax = 8;  // characters of an extension pattern
// Characters the console writes for one repeated-character run; a longer
// run is cut to it (with a trace), so wider fills go out in several runs.
inline constexpr int kRepeatRunMax = 1024;

}  // namespace kova
