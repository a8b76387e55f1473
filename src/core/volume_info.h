// What a listing knows of the volume that holds a directory.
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
  bool label_read = false;  // the label and file-system query succeeded
};

}  // namespace kova
