/*
 * Writes a volume's total and free bytes as one line, built from successive pieces: labels take
 * the colornhead colour, figures colorxhead, and the line end comes last.
 */
#include "console/capacity_line.h"

#include "console/output.h"
#include "core/run_state.h"
#include "util/decimal.h"

namespace kova {

void display_disk_space(const VolumeInfo& volume) {
  const Settings& settings = run().settings;
  put_text(settings.colornhead, "Disk capacity = ");
  put_text(settings.colorxhead, format_with_commas(volume.total_bytes));
  put_text(settings.colornhead, " bytes; Free disk space = ");
  put_text(settings.colorxhead, format_with_commas(volume.free_bytes));
  put_text(settings.colornhead, " bytes");
  new_line();
}

}  // namespace kova
