// POSIX times as FILETIME ticks.
#pragma once

#include <cstdint>
#include <ctime>

namespace kova::platform::posix {

// 100 ns ticks between 1601-01-01 and 1970-01-01.
inline constexpr int64_t kEpochTicks = 116444736000000000LL;

// Clamped to what a Windows file time holds: a time before 1601 is 1601,
// one past year 30828 the last tick; both sort and print as the clamped
// value (and nothing overflows on the way).
inline uint64_t to_file_time(int64_t sec, int64_t nsec) {
  constexpr int64_t kMaxTicks = INT64_MAX;
  constexpr int64_t kFirstSec = -kEpochTicks / 10000000LL;
  constexpr int64_t kLastSec = (kMaxTicks - kEpochTicks) / 10000000LL;
  if (sec < kFirstSec) return 0;
  if (sec >= kLastSec) return static_cast<uint64_t>(kMaxTicks);
  const int64_t ticks = sec * 10000000LL + nsec / 100 + kEpochTicks;
  return ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
}

}  // namespace kova::platform::posix
