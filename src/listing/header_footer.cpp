/*
 * Adds up a list's totals and writes what stands above and below its cells. The measuring pass
 * gives the count, the widest name and the byte sums, which the footer prints. The framed rules
 * take their column marks from the layout in the context's state, so that layout has to be set
 * before a header or footer is drawn. With minimize on, header and footer are one line each,
 * without rules.
 */
#include "listing/header_footer.h"

#include <string>
#include <vector>

#include "console/capacity_line.h"
#include "console/output.h"
#include "core/file_list.h"
#include "listing/cells.h"
#include "listing/layout.h"
#include "listing/list_index.h"
#include "util/decimal.h"
#include "util/parallel_for.h"
#include "util/saturating.h"

namespace kova {

namespace {

// printf's "%-*s" of a path: padded with blanks to width bytes, never
// cut; the path itself goes out as a name, so no byte of it can steer a
// terminal.
void put_padded(const Output& out, uint8_t attr, std::string_view text, size_t width) {
  out.put_field(attr, text, out.text_width(text));
  if (text.size() < width) out.put_fill(attr, ' ', static_cast<long>(width - text.size()));
}

void put_number(const Output& out, const Settings& s, uint64_t value) {
  out.put_text(s.colorxhead, format_with_commas(value));
}

}  // namespace

std::string frame_line(const ListingContext& context, int length, char mark) {
  // Built to the width, however wide the window.
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, context.line_drawing.frame_hline);
  const CellLayout& layout = context.state.layout;
  // No layout yet, or a single cell per line: there is no column boundary to mark, so the rule
  // stays plain.
  if (layout.cell_width == 0 || layout.cells_per_line <= 1) return text;
  const uint64_t step = static_cast<uint64_t>(static_cast<int64_t>(layout.cell_width) + 1);
  // Marks sit on the separator after each cell but the last: with cell_width 19 the step is 20,
  // and four cells per line put marks at 19, 39 and 59.
  for (uint64_t k = 1; k < layout.cells_per_line; ++k) {
    const uint64_t pos = k * step - 1;
    // Positions only grow, so the first one past the end stops the loop; a short rule just shows
    // fewer marks.
    if (pos >= text.size()) break;
    text[pos] = mark;
  }
  return text;
}

namespace {

// Folds one entry into a running total. Both sums stick at their maximum instead of wrapping.
void add_entry(ListTotals& t, const file_entry& e, uint64_t cluster) {
  if (e.name_width > t.widest) t.widest = e.name_width;
  t.bytes = add_saturated(t.bytes, e.fsize);
  t.disk = add_saturated(t.disk, rounded_to_clusters(e.fsize, cluster));
}

}  // namespace

ListTotals measure_list(const FileList& list, uint64_t cluster, WorkerPool* workers) {
  ListTotals t;
  t.count = list.size();
  const size_t n = static_cast<size_t>(list.size());
  // A large sorted list is summed in ranges on the pool, its records
  // reached by the sort's order: the sums saturate, so the parts add up
  // to what one walk gives.
  ThreadPool* const pool = pool_for_pass(list, workers);
  if (pool == nullptr) {
    for (const file_entry& e : list) add_entry(t, e, cluster);
    return t;
  }
  const ListIndex index(list);
  // One part per range, rounded up so a short last range has its own: 2500 entries in chunks of
  // 1000 would need 3.
  std::vector<ListTotals> parts((n + kListChunk - 1) / kListChunk);
  parallel_for(*pool, n, kListChunk, [&index, &parts, cluster](size_t from, size_t to) {
    // The slot comes from the range's start, which relies on ranges beginning at multiples of
    // kListChunk; each range then writes only its own part and needs no lock.
    ListTotals& part = parts[from / kListChunk];
    for (size_t i = from; i < to; ++i) add_entry(part, index[i], cluster);
  });
  // The count was taken from the list at the start, so the parts carry only the widest name and
  // the sums.
  for (const ListTotals& part : parts) {
    if (part.widest > t.widest) t.widest = part.widest;
    t.bytes = add_saturated(t.bytes, part.bytes);
    t.disk = add_saturated(t.disk, part.disk);
  }
  return t;
}

void display_header(const ListingContext& context, const std::string& dir, const VolumeInfo& volume, bool empty) {
  const Settings& settings = context.settings;
  using P = HeaderPositions;
  const int l = context.out.is_redirected() ? P::kRedirectedLength : context.out.window_width() - 1;
  if (settings.minimize != 0) {
    // header_count goes up only in this minimized form, so the first such header gets its own
    // field width and the later ones share another.
    put_padded(context.out, settings.colornhead, dir,
               context.state.header_count == 0 ? P::kFirstMinimizedField : P::kMinimizedField);
    context.out.put_text(settings.colornhead, P::kMinimizedGap);
    // Tested after the path is written: a path that leaves too little room drops the label and
    // keeps the header on one line.
    if (context.out.cursor_col() < l - P::kMinimizedLabelRoom) {
      context.out.put_text(settings.colornhead, P::kLabelWords);
      context.out.put_field(settings.colorxhead, volume.label, context.out.text_width(volume.label));
    }
    context.out.new_line();
    ++context.state.header_count;
    return;
  }
  context.out.put_rule(settings.colorframe, '*');
  context.out.put_text(settings.colornhead, P::kDirectoryWords);
  put_padded(context.out, settings.colornhead, dir, P::kDirectoryField);
  context.out.put_text(settings.colornhead, " ");
  // A path longer than the limit, counted in bytes, sends the label to a line of its own.
  if (dir.size() > P::kLabelMovesAfter) context.out.new_line();
  context.out.put_text(settings.colornhead, P::kLabelWords);
  context.out.put_field(settings.colorxhead, volume.label, context.out.text_width(volume.label));
  context.out.new_line();
  // Without cells there are no columns to join, so the rule has no tees.
  if (empty) {
    context.out.put_rule(settings.colorframe, context.line_drawing.frame_hline);
    return;
  }
  context.out.put_frame(settings.colorframe, frame_line(context, l, context.line_drawing.frame_top_tee));
  context.out.new_line();
}

void display_footer(const ListingContext& context, const ListTotals& t, const VolumeInfo& volume) {
  const Settings& settings = context.settings;
  const uint64_t bytes = t.bytes;
  const uint64_t disk = t.disk;
  const std::string count = std::to_string(t.count);
  // The short form reads "3 files: 5,000 <12,288>; Disk: free <total>", the figure in brackets
  // after the byte sum being the disk space used.
  if (settings.minimize != 0) {
    context.out.put_text(settings.colorxhead, count);
    context.out.put_text(settings.colornhead, " files: ");
    put_number(context.out, settings, bytes);
    context.out.put_text(settings.colornhead, " <");
    put_number(context.out, settings, disk);
    context.out.put_text(settings.colornhead, ">; Disk: ");
    put_number(context.out, settings, volume.free_bytes);
    context.out.put_text(settings.colornhead, " <");
    put_number(context.out, settings, volume.total_bytes);
    context.out.put_text(settings.colornhead, ">");
    context.out.new_line();
    return;
  }
  // Matches the header of an empty listing: a plain rule, since no cells stand above it.
  if (t.count == 0) {
    context.out.put_rule(settings.colorframe, context.line_drawing.frame_hline);
  } else {
    // This rule follows the window, also when the header's used 80.
    context.out.put_frame(settings.colorframe,
                          frame_line(context, context.out.window_width() - 1, context.line_drawing.frame_bottom_tee));
    context.out.new_line();
  }
  context.out.put_text(settings.colorxhead, count);
  context.out.put_text(settings.colornhead, " files total ");
  put_number(context.out, settings, bytes);
  context.out.put_text(settings.colornhead, " bytes, using ");
  put_number(context.out, settings, disk);
  context.out.put_text(settings.colornhead, " bytes of disk space.");
  context.out.new_line();
  display_disk_space(context.out, volume);
}

}  // namespace kova
