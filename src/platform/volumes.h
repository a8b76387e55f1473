// Volumes and drives, in the shape of the Win32 calls.
#pragma once

#include <cstdint>
#include <string>

#include "platform/result.h"

namespace kova::platform {

// GetDriveType codes.
inline constexpr uint32_t kDriveUnknown = 0;
inline constexpr uint32_t kDriveNoRootDir = 1;
inline constexpr uint32_t kDriveRemovable = 2;
inline constexpr uint32_t kDriveFixed = 3;
inline constexpr uint32_t kDriveRemote = 4;
inline constexpr uint32_t kDriveCdrom = 5;
inline constexpr uint32_t kDriveRamdisk = 6;

struct VolumeInformation {
  std::string label;        // empty when the volume has none
  std::string file_system;  // "NTFS", "FAT32", "CDFS"; on POSIX the mount's type ("ext4")
};

struct DiskSpace {
  uint64_t total = 0;
  uint64_t free_bytes = 0;  // free for all users, whatever quota the caller has
};

// Each question fails with the system's error number: a drive without a
// medium is not ready (ERROR_NOT_READY on Windows), a path on no volume is
// not found.
class Volumes {
 public:
  virtual ~Volumes() = default;
  // Label and file-system name of the volume whose root is root ("C:\\";
  // on POSIX any path on the volume).
  virtual Result<VolumeInformation> volume_information(const std::string& root) = 0;
  // Sectors per cluster times bytes per sector, the product in 32 bits (on
  // POSIX the fragment size).
  virtual Result<uint64_t> cluster_size(const std::string& root) = 0;
  // Total and free bytes of the volume that holds path.
  virtual Result<DiskSpace> disk_space(const std::string& path) = 0;
  // Bit n set for drive letter 'a' + n; 0 where there are no drive letters.
  virtual uint32_t logical_drives() = 0;
  // One of the kDrive codes; kDriveNoRootDir where there are no drive letters.
  virtual uint32_t drive_type(const std::string& root) = 0;
  // The universal (UNC) name of a network drive's root ("\\\\server\\share").
  // A drive that is no network connection fails (ERROR_NOT_CONNECTED on
  // Windows); where there are no drive letters it fails with
  // kErrorNotSupported.
  virtual Result<std::string> universal_name(const std::string& root) = 0;
};

}  // namespace kova::platform
