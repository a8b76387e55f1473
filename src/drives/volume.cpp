#include "drives/volume.h"

#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/volumes.h"

namespace kova {

namespace {

constexpr uint64_t kDefaultCluster = 4096;

}  // namespace

VolumeInfo query_volume(const std::string& path) {
  VolumeInfo volume_info;
  platform::Volumes& vols = platform::volumes();
  // Without drive letters there is no "X:\" root to ask: every question
  // goes to the path itself.
  const bool letters = platform::fs().has_drive_letters();
  const char first = path.empty() ? '\0' : path[0];
  std::string drive_root = "A:\\";
  if (first != '\0') drive_root[0] = first;

  const bool drive_path = letters && path.size() >= 2 && path[1] == ':';
  const std::string& info_root = drive_path ? drive_root : path;
  const auto info = vols.volume_information(info_root);
  const bool ok = info.ok();
  if (ok) {
    volume_info.fs_name = info->file_system;
    volume_info.label = info->label.empty() ? "undefined" : info->label;
  } else {
    volume_info.label = "undefined";
  }

  // The cluster root is built from the first character even when the path
  // has no drive letter, so a UNC path asks for "\:\" and falls back.
  std::string cluster_root = letters ? std::string(1, first) + ":\\" : path;
  volume_info.cluster_size = vols.cluster_size(cluster_root).value_or(kDefaultCluster);

  if (const auto space = vols.disk_space(path)) {
    volume_info.total_bytes = space->total;
    volume_info.free_bytes = space->free_bytes;
  } else {
    volume_info.total_bytes = 0;
    volume_info.free_bytes = 0;
  }
  volume_info.label_read = ok;
  return volume_info;
}

}  // namespace kova
