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

// The disk space a file of size bytes takes: whole clusters (the size
// itself where the cluster is unknown, 0).
inline uint64_t rounded_to_clusters(uint64_t size, uint64_t cluster) {
  if (cluster == 0) return size;
  return (size / cluster + (size % cluster != 0 ? 1 : 0)) * cluster;
}

}  // namespace kova
