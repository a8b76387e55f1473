// What a listing knows of the volume that holds a directory.
#pragma once

#include <cstdint>
#include <string>

#include "util/saturating.h"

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
  const uint64_t clusters = size / cluster + (size % cluster != 0 ? 1 : 0);
  if (clusters > kMaxTotal / cluster) return kMaxTotal;  // past 2^64: the most there is
  return clusters * cluster;
}

}  // namespace kova
