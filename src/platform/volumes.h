// Volumes and drives, in the shape of the Win32 calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
  std::string label;  // empty when the volume has none
  // "NTFS", "FAT32", "CDFS"; on POSIX the mount's type ("ext4"), a FUSE
  // mount's its subtype ("sshfs")
  std::string file_system;
};

struct DiskSpace {
  uint64_t total = 0;
  // Free bytes: on Windows the volume's total free, whatever quota the
  // caller has; on POSIX what a user may still write (df's available),
  // without the blocks kept back for root.
  uint64_t free_bytes = 0;
};

// One drive of the drive summary.
struct Drive {
  // What stands in the drive column: "c:" where there are drive letters,
  // else a mount point or the path of a device without a medium.
  std::string name;
  // What the volume, type and name questions are asked about: "c:\", or
  // the mount point or device path itself.
  std::string root;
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
  // Every drive the system reports, in its order: the drive letters from a
  // to z (GetLogicalDrives); on POSIX the mounted file systems, each device
  // once, then the drives that have no medium.
  virtual Result<std::vector<Drive>> drives() = 0;
  // One of the kDrive codes; kDriveNoRootDir for a root that is no drive.
  virtual uint32_t drive_type(const std::string& root) = 0;
  // The universal (UNC) name of a network drive's root ("\\\\server\\share";
  // on POSIX the mount's source, "server:/export"). A drive that is no
  // network connection fails (ERROR_NOT_CONNECTED on Windows).
  virtual Result<std::string> universal_name(const std::string& root) = 0;
};

}  // namespace kova::platform
