// File times to local calendar time.
#pragma once

#include <cstdint>

#include "platform/result.h"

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
  // FILETIME ticks (UTC) to local calendar fields. A time the system cannot
  // convert (2^63 ticks or more, a year past 30827) fails.
  virtual Result<CalendarTime> to_local(uint64_t file_time) = 0;
};

}  // namespace kova::platform
