// The lines of a listing, rendered ahead on the pool where that is sound
// and written in order by the calling thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "listing/cells.h"
#include "listing/context.h"
#include "listing/layout.h"

namespace kova {

// Renders lines [first, end) to context; the one-column cell leaves its
// target lines in held_targets when that is not null.
using LineRenderer = std::function<void(const ListingContext& context, std::vector<HeldTarget>* held_targets,
                                        uint32_t first, uint32_t end)>;

// Below this many entries a listing is rendered on the calling thread: the
// pool would cost more than it saves.
inline constexpr size_t kRenderAheadFrom = 4096;

// Whether the lines of a listing of entries may be rendered ahead: plain
// output already in UTF-8 (no console driver, no switch of the encoding
// to come), no pause that counts the lines, a pool of more than one thread
// and enough entries to share.
bool may_render_ahead(const ListingContext& context, size_t entries);

// Renders the page's lines [0, lines) with render: in ranges on the pool
// and written in order where may_render_ahead, the target lines printed
// by this thread where they fall; else at once, to the page's output.
// The bytes are the same either way.
void render_lines(const ListingPage& page, uint32_t lines, uint32_t cells_per_line, const LineRenderer& render);

}  // namespace kova
