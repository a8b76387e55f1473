// Volumes on Windows: the ANSI forms of the volume and disk-space calls.
#include "platform/win32/volumes.h"

#include <windows.h>
#include <winnetwk.h>

#include <vector>

namespace kova::platform::win32 {

namespace {

constexpr DWORD kNameBuffer = MAX_PATH;

}  // namespace

bool WinVolumes::volume_information(const std::string& root, std::string& label, std::string& fs_name) {
  char label_buf[kNameBuffer + 1] = {};
  char fs_buf[kNameBuffer + 1] = {};
  if (!GetVolumeInformationA(root.c_str(), label_buf, kNameBuffer, nullptr, nullptr, nullptr, fs_buf, kNameBuffer)) {
    return false;
  }
  label = label_buf;
  fs_name = fs_buf;
  return true;
}

bool WinVolumes::cluster_size(const std::string& root, uint64_t& bytes) {
  DWORD sectors = 0, sector_bytes = 0, free_clusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceA(root.c_str(), &sectors, &sector_bytes, &free_clusters, &clusters)) return false;
  // The product is taken in 32 bits, as the callers have always seen it.
  bytes = static_cast<uint32_t>(sectors * sector_bytes);
  return true;
}

bool WinVolumes::disk_space(const std::string& path, uint64_t& total, uint64_t& free_bytes) {
  ULARGE_INTEGER caller_free, all_total, all_free;
  if (!GetDiskFreeSpaceExA(path.c_str(), &caller_free, &all_total, &all_free)) return false;
  total = all_total.QuadPart;
  free_bytes = all_free.QuadPart;
  return true;
}

uint32_t WinVolumes::logical_drives() { return static_cast<uint32_t>(GetLogicalDrives()); }

uint32_t WinVolumes::drive_type(const std::string& root) { return static_cast<uint32_t>(GetDriveTypeA(root.c_str())); }

bool WinVolumes::universal_name(const std::string& root, std::string& out) {
  // The structure comes first in the buffer and its text pointer points
  // behind it, into the same buffer.
  std::vector<char> buf(1024);
  DWORD size = static_cast<DWORD>(buf.size());
  DWORD rc = WNetGetUniversalNameA(root.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buf.data(), &size);
  if (rc == ERROR_MORE_DATA && size > buf.size()) {
    buf.resize(size);
    rc = WNetGetUniversalNameA(root.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buf.data(), &size);
  }
  if (rc != NO_ERROR) return false;
  const auto* info = reinterpret_cast<const UNIVERSAL_NAME_INFOA*>(buf.data());
  if (info->lpUniversalName == nullptr) return false;
  out = info->lpUniversalName;
  return true;
}

}  // namespace kova::platform::win32
