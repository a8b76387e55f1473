// File times to local calendar time.
#pragma once

#include <cstdint>
#include <optional>

namespace kova::platform {

struct CalendarTime {
  int year = 0;
  int month = 1;  // 1..12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // FILETIME ticks (UTC) to local calendar fields; nullopt when it cannot be converted.
  virtual std::optional<CalendarTime> to_local(uint64_t file_time) = 0;
};

}  // namespace kova::platform
