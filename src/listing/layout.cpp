#include "listing/layout.h"

#include <array>

#include "console/output.h"
#include "control/settings.h"
#include "listing/cells.h"
#include "listing/file_list.h"
#include "listing/header_footer.h"

namespace kova {

uint32_t cells_per_line = 0;
int32_t cell_width = 0;
int32_t name_field_width = 0;

uint32_t listing_width() {
  if (is_redirected()) return 80;
  const int w = window_width();
  return w > 0 ? static_cast<uint32_t>(w) : 0;
}

void compute_columns() { compute_columns(measure_list(0).widest); }

void compute_columns(uint32_t widest) {
  const uint32_t w = listing_width();
  // The fixed part of a cell in front of its name, plus one separator.
  uint32_t fixed = 1;
  if (columns == 1) {
    cells_per_line = 1;
    cell_width = static_cast<int32_t>(w) - 1;
    name_field_width = 0;
    return;
  }
  if (columns == 2) fixed = 24;
  if (columns == 4) fixed = 8;
  const uint64_t per_cell = static_cast<uint64_t>(widest) + fixed;
  uint64_t cells = w / per_cell;
  if (cells == 0) cells = 1;
  cells_per_line = static_cast<uint32_t>(cells);
  const int32_t share = static_cast<int32_t>(w / cells_per_line);
  cell_width = share - 1;
  name_field_width = (columns == 2 || columns == 4) ? share - static_cast<int32_t>(fixed) : cell_width;
}

void fill_vertical(const ListTotals& t) {
  compute_columns(t.widest);
  // More columns than the fill keeps would lose entries: narrower lines
  // with every name once are the better result.
  if (cells_per_line > kMaxFillColumns) cells_per_line = kMaxFillColumns;
  const uint32_t n = static_cast<uint32_t>(file_count > 0 ? file_count : 0);
  const uint32_t c = cells_per_line;
  const uint32_t rows = n / c;
  const uint32_t rem = n % c;
  std::array<uint32_t, kMaxFillColumns> column_heights{};
  std::array<file_entry*, kMaxFillColumns> column_next{};
  for (uint32_t k = 0; k < c; ++k) column_heights[k] = rows + (k < rem ? 1 : 0);
  // Only the columns before the last need walking to find where the next
  // one starts.
  file_entry* start = file_list_head;
  for (uint32_t k = 0; k < c; ++k) {
    column_next[k] = start;
    if (k + 1 == c) break;
    for (uint32_t i = 0; i < column_heights[k] && start != nullptr; ++i) start = start->next;
  }

  display_header();
  const CellPrinter print = cell_renderers[columns >= 0 && columns < 7 ? columns : 0];
  const uint32_t lines = rows + (rem != 0 ? 1 : 0);
  uint32_t printed = 0;
  for (uint32_t line = 0; line < lines; ++line) {
    for (uint32_t k = 0; k < c; ++k) {
      if (printed < n && column_next[k] != nullptr) {
        print(*column_next[k]);
        column_next[k] = column_next[k]->next;
        ++printed;
      } else {
        put_repeat(settings.colorframe, ' ', cell_width);
      }
      if (k < c - 1) {
        put_char(settings.colorframe, line_drawing.frame_vline);
      } else {
        new_line();
      }
    }
  }
  display_footer(t);
}

void fill_horizontal(const ListTotals& t) {
  compute_columns(t.widest);
  display_header();
  const CellPrinter print = cell_renderers[columns >= 0 && columns < 7 ? columns : 0];
  uint32_t on_line = 0;
  for (const file_entry* e = file_list_head; e != nullptr; e = e->next) {
    print(*e);
    if (++on_line == cells_per_line) {
      new_line();
      on_line = 0;
    } else {
      put_repeat(settings.colorframe, line_drawing.frame_vline, 1);
    }
  }
  if (on_line != 0) new_line();
  display_footer(t);
}

void reset_layout() {
  cells_per_line = 0;
  cell_width = 0;
  name_field_width = 0;
}

}  // namespace kova
