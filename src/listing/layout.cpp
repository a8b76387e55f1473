#include "listing/layout.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/output.h"
#include "core/file_list.h"
#include "listing/cell_format.h"
#include "listing/cells.h"
#include "listing/header_footer.h"
#include "listing/list_index.h"
#include "listing/render_ahead.h"
#include "util/ascii.h"

namespace kova {

namespace {

// The cells whose records are loaded ahead of their formatting, in one
// go (ListIndex::warm): a few dozen kilobytes, or one line where a line
// holds more.
constexpr uint32_t kWarmCells = 512;

}  // namespace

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
  // Column k holds the entries from column_start[k] on, column_heights[k]
  // of them: the leftmost columns are one taller.
  std::array<uint32_t, kMaxFillColumns> column_heights{};
  std::array<uint32_t, kMaxFillColumns> column_start{};
  for (uint32_t k = 0; k < c; ++k) {
    column_heights[k] = rows + (k < rem ? 1 : 0);
    if (k > 0) column_start[k] = column_start[k - 1] + column_heights[k - 1];
  }

  display_header(page.context, page.dir, page.volume, false);
  const CellPrinter print = cell_format_of(format).print;
  const ListIndex index(page.list);
  const Settings& s = page.context.settings;
  const LineDrawing& frame = page.context.line_drawing;
  const uint32_t lines = rows + (rem != 0 ? 1 : 0);
  const uint32_t warm_lines = c < kWarmCells ? kWarmCells / c : 1;
  render_lines(
      page, lines, c, [&](const ListingContext& context, std::vector<HeldTarget>* held, uint32_t first, uint32_t end) {
        const CellSource from{context, page.dir, &page.list, layout.name_field_width, held};
        for (uint32_t line = first; line < end; ++line) {
          if ((line - first) % warm_lines == 0) {
            const uint32_t to = line + warm_lines < end ? line + warm_lines : end;
            for (uint32_t k = 0; k < c && line < column_heights[k]; ++k) {
              index.warm(column_start[k] + line, column_start[k] + (to < column_heights[k] ? to : column_heights[k]));
            }
          }
          for (uint32_t k = 0; k < c; ++k) {
            if (line < column_heights[k]) {
              print(index[column_start[k] + line], from);
            } else {
              context.out.put_fill(s.colorframe, ' ', layout.cell_width);
            }
            if (k < c - 1) {
              context.out.put_char(s.colorframe, frame.frame_vline);
            } else {
              context.out.new_line();
            }
          }
        }
      });
  display_footer(page.context, page.totals, page.volume);
}

void fill_horizontal(const ListingPage& page) {
  const Format format = cell_format(page.context.columns);
  const CellLayout layout = compute_columns(format, listing_width(page.context.out), page.totals.widest);
  page.context.state.layout = layout;  // the header's and footer's frame marks
  display_header(page.context, page.dir, page.volume, false);
  const CellPrinter print = cell_format_of(format).print;
  const ListIndex index(page.list);
  const Settings& s = page.context.settings;
  const LineDrawing& frame = page.context.line_drawing;
  const size_t n = index.size();
  const uint32_t c = layout.cells_per_line;
  const uint32_t lines = static_cast<uint32_t>((n + c - 1) / c);
  const uint32_t warm_lines = c < kWarmCells ? kWarmCells / c : 1;
  // Each cell but a line's last is followed by a separator, also the last
  // of a short last line.
  render_lines(page, lines, c,
               [&](const ListingContext& context, std::vector<HeldTarget>* held, uint32_t first, uint32_t end) {
                 const CellSource from{context, page.dir, &page.list, layout.name_field_width, held};
                 for (uint32_t line = first; line < end; ++line) {
                   const size_t from_i = static_cast<size_t>(line) * c;
                   const size_t to_i = from_i + c < n ? from_i + c : n;
                   if ((line - first) % warm_lines == 0) {
                     const size_t warm_to = from_i + static_cast<size_t>(warm_lines) * c;
                     index.warm(from_i, warm_to < n ? warm_to : n);
                   }
                   for (size_t i = from_i; i < to_i; ++i) {
                     print(index[i], from);
                     if (i + 1 - from_i == c) {
                       context.out.new_line();
                     } else {
                       context.out.put_repeat(s.colorframe, frame.frame_vline, 1);
                     }
                   }
                   if (to_i - from_i < c) context.out.new_line();
                 }
               });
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
