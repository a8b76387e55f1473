// What a listing reads besides its list, handed in by control the way the
// tree gets its TreeOptions: the settings, the line-drawing set, the cell
// format (columns) and the state it keeps from one directory group to the
// next, and the output it writes to.
#pragma once

#include <cstdint>

#include "console/output.h"
#include "core/listing_state.h"
#include "core/settings.h"

namespace kova {

struct ListingContext {
  const Settings& settings;
  const LineDrawing& line_drawing;
  int32_t columns;
  ListingState& state;
  Output out;  // where the listing is written
};

}  // namespace kova
