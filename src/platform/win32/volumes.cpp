// Volumes on Windows: the ANSI forms of the volume and disk-space calls.
#include <windows.h>
#include <winnetwk.h>

#include <memory>
#include <vector>

#include "platform/backend.h"

namespace kova::platform::win32 {

namespace {

constexpr DWORD kNameBuffer = MAX_PATH;

class WinVolumes final : public Volumes {
 public:
  Result<VolumeInformation> volume_information(const std::string& root) override;
  Result<uint64_t> cluster_size(const std::string& root) override;
  Result<DiskSpace> disk_space(const std::string& path) override;
  uint32_t logical_drives() override { return static_cast<uint32_t>(GetLogicalDrives()); }
  uint32_t drive_type(const std::string& root) override { return static_cast<uint32_t>(GetDriveTypeA(root.c_str())); }
  Result<std::string> universal_name(const std::string& root) override;
};

Result<VolumeInformation> WinVolumes::volume_information(const std::string& root) {
  char label_buf[kNameBuffer + 1] = {};
  char fs_buf[kNameBuffer + 1] = {};
  if (!GetVolumeInformationA(root.c_str(), label_buf, kNameBuffer, nullptr, nullptr, nullptr, fs_buf, kNameBuffer)) {
    return Error{GetLastError()};
  }
  VolumeInformation info;
  info.label = label_buf;
  info.file_system = fs_buf;
  return info;
}

Result<uint64_t> WinVolumes::cluster_size(const std::string& root) {
  DWORD sectors = 0, sector_bytes = 0, free_clusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceA(root.c_str(), &sectors, &sector_bytes, &free_clusters, &clusters)) {
    return Error{GetLastError()};
  }
  // The product is taken in 32 bits, as the callers have always seen it.
  return uint64_t{static_cast<uint32_t>(sectors * sector_bytes)};
}

Result<DiskSpace> WinVolumes::disk_space(const std::string& path) {
  ULARGE_INTEGER caller_free, all_total, all_free;
  if (!GetDiskFreeSpaceExA(path.c_str(), &caller_free, &all_total, &all_free)) return Error{GetLastError()};
  DiskSpace space;
  space.total = all_total.QuadPart;
  space.free_bytes = all_free.QuadPart;
  return space;
}

// The network calls answer with their error code rather than through the
// last error.
Result<std::string> WinVolumes::universal_name(const std::string& root) {
  // The structure comes first in the buffer and its text pointer points
  // behind it, into the same buffer.
  std::vector<char> buf(1024);
  DWORD size = static_cast<DWORD>(buf.size());
  DWORD rc = WNetGetUniversalNameA(root.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buf.data(), &size);
  if (rc == ERROR_MORE_DATA && size > buf.size()) {
    buf.resize(size);
    rc = WNetGetUniversalNameA(root.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buf.data(), &size);
  }
  if (rc != NO_ERROR) return Error{rc};
  const auto* info = reinterpret_cast<const UNIVERSAL_NAME_INFOA*>(buf.data());
  if (info->lpUniversalName == nullptr) return Error{static_cast<uint32_t>(ERROR_NOT_CONNECTED)};
  return std::string(info->lpUniversalName);
}

}  // namespace

}  // namespace kova::platform::win32

namespace kova::platform::backend {

std::unique_ptr<Volumes> make_volumes() { return std::make_unique<win32::WinVolumes>(); }

}  // namespace kova::platform::backend
