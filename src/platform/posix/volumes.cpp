// Volumes on POSIX. (The volume query arrives with the listing header.)
#include "platform/posix/volumes.h"

namespace kova::platform::posix {

bool PosixVolumes::volume_information(const std::string&, std::string&, std::string&) { return false; }
bool PosixVolumes::cluster_size(const std::string&, uint64_t&) { return false; }
bool PosixVolumes::disk_space(const std::string&, uint64_t&, uint64_t&) { return false; }
uint32_t PosixVolumes::logical_drives() { return 0; }
uint32_t PosixVolumes::drive_type(const std::string&) { return kDriveNoRootDir; }
bool PosixVolumes::universal_name(const std::string&, std::string&) { return false; }

}  // namespace kova::platform::posix
