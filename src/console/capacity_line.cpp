/*
 * Writes a volume's byte counts in five pieces, labels in one configured colour and figures in
 * another.
 */
#include "console/capacity_line.h"

#include "console/output.h"
#include "util/decimal.h"

namespace kova {

void display_disk_space(const Output& out, const VolumeInfo& volume) {
  const Settings& settings = out.settings();
  out.put_text(settings.colornhead, "Disk capacity = ");
  out.put_text(settings.colorxhead, format_with_commas(volume.total_bytes));
  out.put_text(settings.colornhead, " bytes; Free disk space = ");
  out.put_text(settings.colorxhead, format_with_commas(volume.free_bytes));
  out.put_text(settings.colornhead, " bytes");
  // No label above carries a line feed; without this, later output would continue the row.
  out.new_line();
}

}  // namespace kova
