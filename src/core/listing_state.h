// What the listing keeps from one directory group to the next.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace kova {

struct ListingState {
  // 0 until the first layout; they persist across directory groups.
  uint32_t cells_per_line = 0;
  int32_t cell_width = 0;
  int32_t name_field_width = 0;
  uint32_t header_count = 0;  // minimized headers printed so far
  // The last file time converted: neighbours in a listing often share
  // their second.
  uint64_t cached_second = UINT64_MAX;
  platform::CalendarTime cached_fields{};
};

}  // namespace kova
