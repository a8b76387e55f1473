#include "listing/display.h"

#include <string>

#include "console/output.h"
#include "core/run_state.h"
#include "listing/cells.h"
#include "core/file_list.h"
#include "listing/header_footer.h"
#include "listing/layout.h"
#include "util/ascii.h"

namespace kova {

void display_files(const FileList& list, const std::string& dir, const VolumeInfo& volume) {
  const Settings& settings = run().settings;
  if (settings.batch != 0) return;  // the driver prints the bare list itself
  const ListingPage page{list, dir, volume, measure_list(list, volume.cluster_size)};
  if (list.empty()) {
    display_header(dir, volume, true);
    put_text(settings.colordefalt, "No matching files found.");
    new_line();
    display_footer(page.totals, volume);
    return;
  }
  if (arranged_grouped(settings)) {
    fill_grouped(page);
  } else if (arranged_across(settings)) {
    fill_horizontal(page);
  } else {
    fill_vertical(page);
  }
}

void fill_grouped(const ListingPage& page) {
  const FileList& list = page.list;
  size_t e_width = 0;
  for (const file_entry& entry : list) {
    if (entry.ext_len > e_width) e_width = entry.ext_len;
  }
  const uint64_t w = listing_width();
  display_header(page.dir, page.volume, false);
  // The indent of a continued line: "%*s  " of a single blank.
  const std::string indent((e_width > 0 ? e_width : 1) + 2, ' ');
  std::string_view line_ext;
  uint64_t used = 0;
  for (const file_entry* e = list.head(); e != nullptr; e = e->next) {
    const uint8_t colour = e->is_dir != 0 ? run().settings.colordir : e->ext_color;
    const std::string_view ext = e->ext();
    const std::string_view base = e->base_name();
    const bool starts_line = e == list.head() || !iequals(ext, line_ext);
    if (starts_line) {
      if (e != list.head()) new_line();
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
  display_footer(page.totals, page.volume);
}

}  // namespace kova
