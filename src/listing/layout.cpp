#include "listing/layout.h"

#include <array>
#include <string>
#include <string_view>

#include "console/output.h"
#include "core/file_list.h"
#include "listing/cell_format.h"
#include "listing/cells.h"
#include "listing/header_footer.h"
#include "util/ascii.h"

namespace kova {

uint32_t listing_width(const Output& out) {
  if (out.is_redirected()) return 80;
  const int w = out.window_width();
  return w > 0 ? static_cast<uint32_t>(w) : 0;
}

CellLayout compute_columns(Format format, uint32_t width, uint32_t widest) {
  CellLayout layout;
  const uint32_t w = width;
  if (format == Format::kOne) {
    layout.cells_per_line = 1;
    layout.cell_width = static_cast<int32_t>(w) - 1;
    layout.name_field_width = 0;
    return layout;
  }
  // The fixed part of a cell in front of its name, plus one separator.
  const uint32_t fixed = cell_format_of(format).fixed();
  const uint64_t per_cell = static_cast<uint64_t>(widest) + fixed;
  uint64_t cells = w / per_cell;
  if (cells == 0) cells = 1;
  layout.cells_per_line = static_cast<uint32_t>(cells);
  const int32_t share = static_cast<int32_t>(w / layout.cells_per_line);
  layout.cell_width = share - 1;
  // The name's field is what the fixed fields leave of the cell.
  layout.name_field_width = share - static_cast<int32_t>(fixed);
  return layout;
}

void fill_vertical(const ListingPage& page) {
  const Format format = cell_format(page.context.columns);
  CellLayout layout = compute_columns(format, listing_width(page.context.out), page.totals.widest);
  // More columns than the fill keeps would lose entries: narrower lines
  // with every name once are the better result.
  if (layout.cells_per_line > kMaxFillColumns) layout.cells_per_line = kMaxFillColumns;
  page.context.state.layout = layout;  // the header's and footer's frame marks
  const uint32_t n = static_cast<uint32_t>(page.list.size());
  const uint32_t c = layout.cells_per_line;
  const uint32_t rows = n / c;
  const uint32_t rem = n % c;
  std::array<uint32_t, kMaxFillColumns> column_heights{};
  std::array<file_entry*, kMaxFillColumns> column_next{};
  for (uint32_t k = 0; k < c; ++k) column_heights[k] = rows + (k < rem ? 1 : 0);
  // Only the columns before the last need walking to find where the next
  // one starts.
  file_entry* start = page.list.head();
  for (uint32_t k = 0; k < c; ++k) {
    column_next[k] = start;
    if (k + 1 == c) break;
    for (uint32_t i = 0; i < column_heights[k] && start != nullptr; ++i) start = start->next;
  }

  display_header(page.context, page.dir, page.volume, false);
  const CellPrinter print = cell_format_of(format).print;
  const CellSource from{page.context, page.dir, &page.list, layout.name_field_width};
  const uint32_t lines = rows + (rem != 0 ? 1 : 0);
  uint32_t printed = 0;
  for (uint32_t line = 0; line < lines; ++line) {
    for (uint32_t k = 0; k < c; ++k) {
      if (printed < n && column_next[k] != nullptr) {
        print(*column_next[k], from);
        column_next[k] = column_next[k]->next;
        ++printed;
      } else {
        page.context.out.put_fill(page.context.settings.colorframe, ' ', layout.cell_width);
      }
      if (k < c - 1) {
        page.context.out.put_char(page.context.settings.colorframe, page.context.line_drawing.frame_vline);
      } else {
        page.context.out.new_line();
      }
    }
  }
  display_footer(page.context, page.totals, page.volume);
}

void fill_horizontal(const ListingPage& page) {
  const Format format = cell_format(page.context.columns);
  const CellLayout layout = compute_columns(format, listing_width(page.context.out), page.totals.widest);
  page.context.state.layout = layout;  // the header's and footer's frame marks
  display_header(page.context, page.dir, page.volume, false);
  const CellPrinter print = cell_format_of(format).print;
  const CellSource from{page.context, page.dir, &page.list, layout.name_field_width};
  uint32_t on_line = 0;
  for (const file_entry& e : page.list) {
    print(e, from);
    if (++on_line == layout.cells_per_line) {
      page.context.out.new_line();
      on_line = 0;
    } else {
      page.context.out.put_repeat(page.context.settings.colorframe, page.context.line_drawing.frame_vline, 1);
    }
  }
  if (on_line != 0) page.context.out.new_line();
  display_footer(page.context, page.totals, page.volume);
}

void fill_grouped(const ListingPage& page) {
  const FileList& list = page.list;
  size_t e_width = 0;
  for (const file_entry& entry : list) {
    if (entry.ext_len > e_width) e_width = entry.ext_len;
  }
  const uint64_t w = listing_width(page.context.out);
  display_header(page.context, page.dir, page.volume, false);
  // The indent of a continued line: "%*s  " of a single blank.
  const std::string indent((e_width > 0 ? e_width : 1) + 2, ' ');
  std::string_view line_ext;
  uint64_t used = 0;
  for (const file_entry* e = list.head(); e != nullptr; e = e->next) {
    const uint8_t color = e->is_dir != 0 ? page.context.settings.colordir : e->ext_color;
    const std::string_view ext = e->ext();
    const std::string_view base = e->base_name();
    const bool starts_line = e == list.head() || !iequals(ext, line_ext);
    if (starts_line) {
      if (e != list.head()) page.context.out.new_line();
      page.context.out.put_field(e->ext_color, ext, page.context.out.text_width(ext));
      std::string rest(e_width > ext.size() ? e_width - ext.size() : 0, ' ');
      rest += ": ";
      page.context.out.put_text(e->ext_color, rest);
      line_ext = ext;
      // A first name too long for the line is printed all the same: the
      // terminal or file wraps it, and no name is ever lost.
      used = e_width + 4 + base.size();
      page.context.out.put_field(color, base, page.context.out.text_width(base));
      continue;
    }
    used += base.size() + 2;
    page.context.out.put_text(color, ", ");
    if (used > w) {
      page.context.out.new_line();
      page.context.out.put_text(e->ext_color, indent);
      used = e_width + 4 + base.size();
    }
    page.context.out.put_field(color, base, page.context.out.text_width(base));
  }
  page.context.out.new_line();
  display_footer(page.context, page.totals, page.volume);
}

}  // namespace kova
