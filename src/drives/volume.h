// The volume that holds a path: label, file system, cluster size, totals.
#pragma once

#include <cstdint>
#include <string>

namespace kova {

struct VolumeInfo {
  std::string label = "undefined";
  std::string fs_name;
  uint64_t cluster_size = 4096;
  uint64_t total_bytes = 0;
  uint64_t free_bytes = 0;
};

extern VolumeInfo volume_info;

// A drive letter, ":\\": its first byte is replaced on each use (the drive
// summary walks the letters with it).
extern std::string drive_root;

// False when the label and file-system query failed; the cluster size and
// byte totals are filled in either case.
bool get_volume_info(const std::string& path);

}  // namespace kova
