// The kernel's block devices (/sys/class/block): which are optical or
// removable drives, and which of those hold no medium.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/posix/mount_table.h"

namespace kova::platform::posix {

struct BlockDevice {
  std::string name;  // sr0, sdb, sdb1 ...
  bool exists = false;
  bool optical = false;
  bool removable = false;  // of the disk, for a partition its disk's
  uint64_t sectors = 0;    // 0: no medium
  unsigned major_no = 0;
  unsigned minor_no = 0;
};

// What sysfs says of one device; exists false when it knows no such name.
BlockDevice block_device(const std::string& name);

// Optical and removable drives that report no medium and have no mounted
// file system, by name.
std::vector<BlockDevice> drives_without_medium(const std::vector<MountEntry>& table);

}  // namespace kova::platform::posix
