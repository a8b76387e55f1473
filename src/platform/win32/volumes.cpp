// Volumes on Windows. (Scaffolding until the volume query lands.)
#include "platform/win32/volumes.h"

namespace kova::platform::win32 {

bool WinVolumes::volume_information(const std::string&, std::string&, std::string&) { return false; }
bool WinVolumes::cluster_size(const std::string&, uint64_t&) { return false; }
bool WinVolumes::disk_space(const std::string&, uint64_t&, uint64_t&) { return false; }
uint32_t WinVolumes::logical_drives() { return 0; }
uint32_t WinVolumes::drive_type(const std::string&) { return kDriveNoRootDir; }
bool WinVolumes::universal_name(const std::string&, std::string&) { return false; }

}  // namespace kova::platform::win32
