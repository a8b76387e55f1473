// Volumes and drives, in the shape of the Win32 calls.
#pragma once

#include <cstdint>
#include <string>

namespace kova::platform {

// GetDriveType codes.
inline constexpr uint32_t kDriveUnknown = 0;
inline constexpr uint32_t kDriveNoRootDir = 1;
inline constexpr uint32_t kDriveRemovable = 2;
inline constexpr uint32_t kDriveFixed = 3;
inline constexpr uint32_t kDriveRemote = 4;
inline constexpr uint32_t kDriveCdrom = 5;
inline constexpr uint32_t kDriveRamdisk = 6;

class Volumes {
 public:
  virtual ~Volumes() = default;
  // Label and file-system name of the volume that holds root.
  virtual bool volume_information(const std::string& root, std::string& label, std::string& fs_name) = 0;
  // Sectors per cluster times bytes per sector, the product in 32 bits.
  virtual bool cluster_size(const std::string& root, uint64_t& bytes) = 0;
  // Total and free bytes (free for all users) of the volume that holds path.
  virtual bool disk_space(const std::string& path, uint64_t& total, uint64_t& free_bytes) = 0;
  // Bit n set for drive letter 'a' + n; 0 where there are no drive letters.
  virtual uint32_t logical_drives() = 0;
  virtual uint32_t drive_type(const std::string& root) = 0;
  virtual bool universal_name(const std::string& root, std::string& out) = 0;
};

}  // namespace kova::platform
