// Which mounts are drives of the summary: those seen (not covered by a
// later mount) that hold blocks, each device once, and network mounts that
// do not answer (as disconnected drives).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/posix/bounded_statvfs.h"
#include "platform/posix/mount_table.h"

namespace kova::platform::posix {

// statvfs of every path, answers in the same order.
using StatvfsAsker = std::function<std::vector<StatvfsAnswer>(const std::vector<std::string>&)>;

struct MountedDrives {
  std::vector<std::string> points;      // the drives, in table order
  std::vector<std::string> unanswered;  // mounts that let the time limit pass
};

MountedDrives mounted_drives(const std::vector<MountEntry>& table, const StatvfsAsker& ask);

}  // namespace kova::platform::posix
