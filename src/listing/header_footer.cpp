#include "listing/header_footer.h"

#include <string>

#include "console/output.h"
#include "control/driver.h"
#include "control/settings.h"
#include "drives/volume.h"
#include "listing/cells.h"
#include "listing/file_list.h"
#include "listing/layout.h"
#include "util/commas.h"

namespace kova {

uint32_t header_count = 0;

namespace {

// printf's "%-*s" of a path: padded with blanks to width bytes, never
// cut; the path itself goes out as a name, so no byte of it can steer a
// terminal.
void put_padded(uint8_t attr, std::string_view text, size_t width) {
  put_field(attr, text, text_width(text));
  if (text.size() < width) put_repeat(attr, ' ', static_cast<int>(width - text.size()));
}

void put_number(uint64_t value) { put_text(settings.colorxhead, format_with_commas(value)); }

}  // namespace

std::string frame_line(int length, char mark) {
  // Built to the width, however wide the window.
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, line_drawing.frame_hline);
  if (cell_width == 0 || cells_per_line <= 1) return text;
  const uint64_t step = static_cast<uint64_t>(static_cast<int64_t>(cell_width) + 1);
  for (uint64_t k = 1; k < cells_per_line; ++k) {
    const uint64_t pos = k * step - 1;
    if (pos >= text.size()) break;
    text[pos] = mark;
  }
  return text;
}

ListTotals measure_list(uint64_t cluster) {
  ListTotals t;
  for (const file_entry* e = file_list_head; e != nullptr; e = e->next) {
    if (e->name_width > t.widest) t.widest = e->name_width;
    t.bytes += e->fsize;
    if (cluster == 0) {
      t.disk += e->fsize;
    } else {
      t.disk += (e->fsize / cluster + (e->fsize % cluster != 0 ? 1 : 0)) * cluster;
    }
  }
  return t;
}

uint64_t disk_space_used(uint64_t cluster) { return measure_list(cluster).disk; }

void display_header() {
  const int l = is_redirected() ? 80 : window_width() - 1;
  if (settings.minimize != 0) {
    put_padded(settings.colornhead, spec_dir, header_count == 0 ? 38 : 49);
    put_text(settings.colornhead, "   ");
    if (cursor_col() < l - 28) {
      put_text(settings.colornhead, "Volume label is ");
      put_field(settings.colorxhead, volume_info.label, text_width(volume_info.label));
    }
    new_line();
    ++header_count;
    return;
  }
  put_rule(settings.colorframe, '*');
  put_text(settings.colornhead, "Directory of ");
  put_padded(settings.colornhead, spec_dir, 38);
  put_text(settings.colornhead, " ");
  if (spec_dir.size() > 43) new_line();
  put_text(settings.colornhead, "Volume label is ");
  put_field(settings.colorxhead, volume_info.label, text_width(volume_info.label));
  new_line();
  if (file_list_head == nullptr) {
    put_rule(settings.colorframe, line_drawing.frame_hline);
    return;
  }
  put_frame(settings.colorframe, frame_line(l, line_drawing.frame_top_tee));
  new_line();
}

void display_footer() { display_footer(measure_list(volume_info.cluster_size)); }

void display_footer(const ListTotals& t) {
  const uint64_t bytes = t.bytes;
  const uint64_t disk = t.disk;
  const std::string count = std::to_string(file_count);
  if (settings.minimize != 0) {
    put_text(settings.colorxhead, count);
    put_text(settings.colornhead, " files: ");
    put_number(bytes);
    put_text(settings.colornhead, " <");
    put_number(disk);
    put_text(settings.colornhead, ">; Disk: ");
    put_number(volume_info.free_bytes);
    put_text(settings.colornhead, " <");
    put_number(volume_info.total_bytes);
    put_text(settings.colornhead, ">");
    new_line();
    return;
  }
  if (file_list_head == nullptr) {
    put_rule(settings.colorframe, line_drawing.frame_hline);
  } else {
    // This rule follows the window, also when the header's used 80.
    put_frame(settings.colorframe, frame_line(window_width() - 1, line_drawing.frame_bottom_tee));
    new_line();
  }
  put_text(settings.colorxhead, count);
  put_text(settings.colornhead, " files total ");
  put_number(bytes);
  put_text(settings.colornhead, " bytes, using ");
  put_number(disk);
  put_text(settings.colornhead, " bytes of disk space.");
  new_line();
  display_disk_space();
}

void display_disk_space() {
  put_text(settings.colornhead, "Disk capacity = ");
  put_number(volume_info.total_bytes);
  put_text(settings.colornhead, " bytes; Free disk space = ");
  put_number(volume_info.free_bytes);
  put_text(settings.colornhead, " bytes");
  new_line();
}

void reset_header_footer() { header_count = 0; }

}  // namespace kova
