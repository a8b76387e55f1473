// How many cells of the current format stand on a line, and how wide they
// are: shared by the fills, the cell printers and the header and footer.
#pragma once

#include <cstdint>

#include "listing/header_footer.h"

namespace kova {

// 0 until the first compute_columns; they persist across directory groups.
extern uint32_t cells_per_line;
extern int32_t cell_width;
extern int32_t name_field_width;

// The vertical fill keeps one start and one height per column.
inline constexpr uint32_t kMaxFillColumns = 20;

// 80 when output is redirected, else the window width.
uint32_t listing_width();

// Sets the three layout values from columns, the width and the widest name
// (of the list, or as measured before).
void compute_columns();
void compute_columns(uint32_t widest);

// The vertical fill (down the columns), the horizontal fill (across the
// rows) and the grouped form (one line per extension); each prints the
// header, the cells and the footer.
void fill_vertical(const ListTotals& t);
void fill_horizontal(const ListTotals& t);
void fill_grouped(const ListTotals& t);

// Back to process start (for tests).
void reset_layout();

}  // namespace kova
