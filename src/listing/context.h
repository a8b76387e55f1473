// What a listing reads besides its list, handed in by control the way the
// tree gets its TreeOptions: the settings, the line-drawing set, the cell
// format (columns) and the state it keeps from one directory group to the
// next, the output it writes to and the run's pool.
#pragma once

#include <cstdint>

#include "console/output.h"
#include "core/listing_state.h"
#include "core/settings.h"
#include "core/worker_pool.h"

namespace kova {

struct ListingContext {
  const Settings& settings;
  const LineDrawing& line_drawing;
  int32_t columns;
  ListingState& state;
  Output out;  // where the listing is written
  // The run's pool, which renders the lines of a large listing ahead
  // where nothing on the way out depends on what came before.
  WorkerPool* pool = nullptr;
};

}  // namespace kova
