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
  // FILETIME ticks (UTC) to local calendar fields, by the zone's rules of
  // that year. A time the system cannot convert (2^63 ticks or more) fails.
  // The ends of the range always convert: the first tick shows as
  // 1601-01-01 00:00:00 where the zone's offset would put it in 1600, the
  // last tick (30828-09-14, UTC) as its local time or, past what the
  // system shows, as itself.
  virtual Result<CalendarTime> to_local(uint64_t file_time) = 0;
};

}  // namespace kova::platform
