// How many cells of the current format stand on a line, and how wide they
// are: shared by the fills, the cell printers and the header and footer.
#pragma once

#include <cstdint>
#include <string>

#include "core/listing_state.h"
#include "core/settings.h"
#include "listing/context.h"
#include "listing/header_footer.h"

namespace kova {

// The vertical fill keeps one start and one height per column.
inline constexpr uint32_t kMaxFillColumns = 20;

// 80 when output is redirected, else the window width.
uint32_t listing_width(const Output& out);

// The layout of cells of this format on lines of width columns, for names
// of at most widest columns: as many cells as fit, at least one.
CellLayout compute_columns(Format format, uint32_t width, uint32_t widest);

// One directory group as the renderer prints it.
struct ListingPage {
  const ListingContext& context;
  const FileList& list;
  const std::string& dir;
  const VolumeInfo& volume;
  ListTotals totals;
};

// The vertical fill (down the columns), the horizontal fill (across the
// rows) and the grouped form (one line per extension); each prints the
// header, the cells and the footer.
void fill_vertical(const ListingPage& page);
void fill_horizontal(const ListingPage& page);
void fill_grouped(const ListingPage& page);

}  // namespace kova
