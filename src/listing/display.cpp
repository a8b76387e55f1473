/*
 * Measures one directory group and hands it to one of three fill routines picked by the
 * arrangement settings; an empty list is finished here with a header, a message and a footer.
 */
#include "listing/display.h"

#include <string>

#include "console/output.h"
#include "core/file_list.h"
#include "listing/cells.h"
#include "listing/header_footer.h"
#include "listing/layout.h"

namespace kova {

void display_files(const ListingContext& context, const FileList& list, const std::string& dir,
                   const VolumeInfo& volume) {
  const Settings& settings = context.settings;
  if (settings.batch != 0) return;  // the driver prints the bare list itself
  const ListingPage page{context, list, dir, volume, measure_list(list, volume.cluster_size, context.pool)};
  if (list.empty()) {
    display_header(context, dir, volume, true);
    context.out.put_text(settings.colordefalt, "No matching files found.");
    context.out.new_line();
    display_footer(page.context, page.totals, volume);
    return;
  }
  // Grouped is asked first, so it wins even when the settings also ask for across.
  if (arranged_grouped(settings)) {
    fill_grouped(page);
  } else if (arranged_across(settings)) {
    fill_horizontal(page);
  } else {
    fill_vertical(page);
  }
}

}  // namespace kova
