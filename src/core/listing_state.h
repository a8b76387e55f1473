// What the listing keeps from one directory group to the next.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/clock.h"

namespace kova {

// How the cells of a directory group stand on its lines.
struct CellLayout {
  uint32_t cells_per_line = 0;
  int32_t cell_width = 0;        // screen columns of a cell, without its separator
  int32_t name_field_width = 0;  // what a cell leaves its name (0 in the one-column cell)
};

struct ListingState {
  // The last group's layout, which the header's and footer's frame rules
  // mark; all 0 until the first one, and kept across directory groups.
  CellLayout layout;
  uint32_t header_count = 0;  // minimized headers printed so far
  // File times converted lately, by their second: the files of a folder
  // made in one go share a few dozen seconds, though sorted by name
  // neighbours seldom share theirs. Slot second % kTimeSlots.
  static constexpr size_t kTimeSlots = 64;
  struct ConvertedTime {
    uint64_t second = UINT64_MAX;
    platform::CalendarTime fields{};
  };
  std::array<ConvertedTime, kTimeSlots> converted{};
};

}  // namespace kova
