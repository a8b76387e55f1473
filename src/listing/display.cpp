#include "listing/display.h"

#include <string>

#include "console/output.h"
#include "drives/volume.h"
#include "control/settings.h"
#include "listing/cells.h"
#include "listing/file_list.h"
#include "listing/header_footer.h"
#include "listing/layout.h"
#include "listing/sort.h"

namespace kova {

void display_files() {
  if (settings.batch != 0) return;  // the driver prints the bare list itself
  const ListTotals t = measure_list(volume_info.cluster_size);
  if (file_list_head == nullptr) {
    display_header();
    put_text(settings.colordefalt, "No matching files found.\n\r");
    display_footer(t);
    return;
  }
  if ((settings.horz & 2) != 0) {
    fill_grouped(t);
  } else if ((settings.horz & 1) != 0) {
    fill_horizontal(t);
  } else {
    fill_vertical(t);
  }
}

void fill_grouped(const ListTotals& t) {
  size_t e_width = 0;
  for (const file_entry* e = file_list_head; e != nullptr; e = e->next) {
    if (e->ext_len > e_width) e_width = e->ext_len;
  }
  const uint64_t w = listing_width();
  display_header();
  // The indent of a continued line: "%*s  " of a single blank.
  const std::string indent((e_width > 0 ? e_width : 1) + 2, ' ');
  std::string_view line_ext;
  uint64_t used = 0;
  for (const file_entry* e = file_list_head; e != nullptr; e = e->next) {
    const uint8_t colour = e->is_dir != 0 ? settings.colordir : e->ext_color;
    const std::string_view ext = e->ext();
    const std::string_view base = e->base_name();
    const bool starts_line = e == file_list_head || compare_nocase(ext.data(), ext.size(), line_ext.data(),
                                                                   line_ext.size()) != 0;
    if (starts_line) {
      if (e != file_list_head) new_line();
      put_field(e->ext_color, ext, text_width(ext));
      std::string rest(e_width > ext.size() ? e_width - ext.size() : 0, ' ');
      rest += ": ";
      put_text(e->ext_color, rest);
      line_ext = ext;
      // A first name too long for the line is printed all the same: the
      // terminal or file wraps it, and no name is ever lost.
      used = e_width + 4 + base.size();
      put_field(colour, base, text_width(base));
      continue;
    }
    used += base.size() + 2;
    put_text(colour, ", ");
    if (used > w) {
      new_line();
      put_text(e->ext_color, indent);
      used = e_width + 4 + base.size();
    }
    put_field(colour, base, text_width(base));
  }
  new_line();
  display_footer(t);
}

void reset_listing_state() {
  reset_layout();
  reset_header_footer();
  reset_time_cache();
}

}  // namespace kova
