// POSIX times as FILETIME ticks.
#pragma once

#include <cstdint>
#include <ctime>

namespace kova::platform::posix {

// 100 ns ticks between 1601-01-01 and 1970-01-01.
inline constexpr int64_t kEpochTicks = 116444736000000000LL;

inline uint64_t to_file_time(int64_t sec, int64_t nsec) {
  return static_cast<uint64_t>(sec * 10000000LL + nsec / 100 + kEpochTicks);
}

}  // namespace kova::platform::posix
