#include "drives/drive_summary.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/messages.h"
#include "console/output.h"
#include "core/volume_info.h"
#include "drives/media_probe.h"
#include "drives/volume.h"
#include "platform/diagnostics.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/volumes.h"
#include "util/decimal.h"
#include "util/saturating.h"

namespace kova {

namespace {

constexpr std::string_view kTitle = "                               Disk Drive Summary                              \n";
constexpr std::string_view kFreeTitles =
    "   file sys      total space          free space     [Cluster Size] UNC path \n";
constexpr std::string_view kUsedTitles =
    "   file sys      total space          used space     [Cluster Size] UNC path \n";
constexpr std::string_view kTitleRule =
    "   ========  ==================  ==================  ========================\n";
constexpr std::string_view kNoMedia = "           no media present\n";
// Where the drive column ends: the letter and colon, then a blank.
constexpr size_t kDriveColumn = 2;
// The width of the file-system column.
constexpr uint32_t kFsColumns = 9;

// printf's "%*s": right-aligned, never cut.
std::string right_aligned(std::string_view text, size_t width) {
  std::string s;
  if (text.size() < width) s.assign(width - text.size(), ' ');
  s += text;
  return s;
}

// printf's "%-*s" of a text that comes from the system: the text goes out
// as a name (no byte of it can steer a terminal), the blanks after it.
void put_left_aligned(const Output& out, uint8_t attr, std::string_view text, size_t width) {
  out.put_field(attr, text, out.text_width(text));
  if (text.size() < width) out.put_text(attr, std::string(width - text.size(), ' '));
}

// The drive column: a drive letter and its colon, or a mount point. A name
// too long for the column stands on a line of its own, and the values
// follow on the next line at the column they always have.
void put_drive_name(const Output& out, uint8_t attr, const std::string& name) {
  const uint32_t width = out.text_width(name);
  if (width <= kDriveColumn) {
    out.put_field(attr, name, width);
    out.put_text(attr, std::string(kDriveColumn - width + 1, ' '));
    return;
  }
  out.put_field(attr, name, out.text_width(name));
  out.put_text(attr, "\n   ");
}

// The longest start of text, in whole characters, that fits in width
// columns.
std::string_view cut_to_columns(const Output& out, std::string_view text, uint32_t width) {
  size_t end = 0;
  while (end < text.size()) {
    size_t next = end + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    if (out.text_width(text.substr(0, next)) > width) break;
    end = next;
  }
  return text.substr(0, end);
}

// "%-9s %18s  %18s  ": the file system and the two size columns. A longer
// file-system name is cut: the columns after it stay where they are.
void put_sizes(const Output& out, uint8_t attr, std::string_view fs_name, uint64_t total, uint64_t second) {
  const std::string_view shown = cut_to_columns(out, fs_name, kFsColumns);
  out.put_field(attr, shown, out.text_width(shown));
  out.put_text(attr, std::string(kFsColumns - out.text_width(shown), ' '));
  out.put_text(attr, " " + right_aligned(format_with_commas(total), 18) + "  " +
                         right_aligned(format_with_commas(second), 18) + "  ");
}

std::string_view type_name(uint32_t type, const std::string& root) {
  switch (type) {
    case platform::kDriveNoRootDir: return "NoRootDir";
    case platform::kDriveRemovable: return "removable";
    case platform::kDriveFixed: return "fixed";
    case platform::kDriveRemote: return "remote";
    case platform::kDriveCdrom: return optical_media_name(root);
    case platform::kDriveRamdisk: return "ramdisk";
    default: return "unknown";
  }
}

struct Sums {
  uint64_t total = 0;
  uint64_t second = 0;
};

void show_drive(const Output& out, const Settings& settings, const platform::Drive& drive, Sums& sums) {
  platform::Volumes& volumes = platform::volumes();
  const uint32_t type = volumes.drive_type(drive.root);
  const VolumeInfo volume = query_volume(drive.root);
  if (!volume.label_read) {
    put_drive_name(out, settings.colordefalt, drive.name);
    put_left_aligned(out, settings.colordefalt, type_name(type, drive.root), 9);
    out.put_text(settings.colordefalt, " " + right_aligned(" ", 18) + "  " + right_aligned(" ", 18));
    out.put_text(settings.colordefalt, kNoMedia);
    return;
  }
  const uint64_t second =
      drive_summary(settings) == DriveSummary::kUsed ? volume.total_bytes - volume.free_bytes : volume.free_bytes;
  if (type == platform::kDriveRemote) {
    // A network drive is somebody else's disk: shown, never summed.
    put_drive_name(out, settings.colordir, drive.name);
    put_sizes(out, settings.colordir, volume.fs_name, volume.total_bytes, second);
    if (const auto unc = volumes.universal_name(drive.root)) {
      out.put_field(settings.colordir, *unc, out.text_width(*unc));
      out.put_text(settings.colordir, "\n");
    } else {
      out.put_text(settings.colordir, "Network Drive\n");
    }
    return;
  }
  put_drive_name(out, settings.colordefalt, drive.name);
  put_sizes(out, settings.colordefalt, volume.fs_name, volume.total_bytes, second);
  sums.second = add_saturated(sums.second, second);
  sums.total = add_saturated(sums.total, volume.total_bytes);
  // "[%6u] ": the low 32 bits of the cluster size.
  out.put_text(settings.colordefalt,
               "[" + right_aligned(std::to_string(static_cast<uint32_t>(volume.cluster_size)), 6) + "] ");
  out.put_field(settings.colordefalt, volume.label, out.text_width(volume.label));
  out.put_text(settings.colordefalt, "\n");
}

}  // namespace

bool show_drive_summary(const Output& out, const Settings& settings) {
  // Without the list of drives there is no report: an empty table with
  // zero totals would say that this machine has no disks.
  const auto drives = platform::volumes().drives();
  if (!drives) {
    std::string cause = platform::diag().error_text(drives.error());
    while (!cause.empty() && (cause.back() == '\n' || cause.back() == '\r')) cause.pop_back();
    const char* what = platform::fs().has_drive_letters() ? "the list of drives" : "the mount table";
    write_message(out, std::string("kova: cannot read ") + what + ": " + cause);
    return false;
  }
  out.put_rule(settings.colorframe, '*');
  out.put_text(settings.colornhead, kTitle);
  out.put_rule(settings.colorframe, '=');
  out.put_text(settings.colornhead, drive_summary(settings) == DriveSummary::kFree ? kFreeTitles : kUsedTitles);
  out.put_text(settings.colornhead, kTitleRule);

  Sums sums;
  for (const platform::Drive& drive : *drives) show_drive(out, settings, drive, sums);

  const std::string total = format_with_commas(sums.total);
  const std::string second = format_with_commas(sums.second);
  out.put_rule(settings.colorframe, '*');
  out.put_text(settings.colorxhead, std::string(13, ' ') + right_aligned(total, 18) + "  " + right_aligned(second, 18));
  out.put_text(settings.colornhead, "  Total Physical space\n");
  return true;
}

}  // namespace kova
