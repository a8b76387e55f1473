// Volumes on Windows: the wide forms of the volume, disk-space and drive
// calls, on UTF-8 paths; labels come back in UTF-8.
#include <windows.h>
#include <winnetwk.h>

#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/win32/on_demand.h"
#include "platform/win32/wide.h"

namespace kova::platform::win32 {

namespace {

constexpr DWORD kNameBuffer = MAX_PATH;
// The universal-name answer: the structure, then the text its pointer
// leads to, in one buffer of this size; a longer name does not fit.
constexpr DWORD kUniversalBuffer = MAX_PATH * sizeof(wchar_t);

// A path with no UTF-16 form names no volume.
std::wstring wide_or_empty(const std::string& path) {
  Result<std::wstring> w = to_wide(path);
  return w ? std::move(*w) : std::wstring();
}

std::string bounded(const wchar_t* buffer, size_t room) {
  size_t n = 0;
  while (n < room && buffer[n] != L'\0') ++n;
  return to_utf8(buffer, n);
}

class WinVolumes final : public Volumes {
 public:
  Result<VolumeInformation> volume_information(const std::string& root) override;
  Result<uint64_t> cluster_size(const std::string& root) override;
  Result<DiskSpace> disk_space(const std::string& path) override;
  Result<std::vector<Drive>> drives() override;
  uint32_t drive_type(const std::string& root) override {
    return static_cast<uint32_t>(GetDriveTypeW(wide_or_empty(root).c_str()));
  }
  Result<std::string> universal_name(const std::string& root) override;
};

Result<VolumeInformation> WinVolumes::volume_information(const std::string& root) {
  const Result<std::wstring> w = to_wide(root);
  if (!w) return Error{w.error()};
  wchar_t label_buf[kNameBuffer + 1] = {};
  wchar_t fs_buf[kNameBuffer + 1] = {};
  if (!GetVolumeInformationW(w->c_str(), label_buf, kNameBuffer, nullptr, nullptr, nullptr, fs_buf, kNameBuffer)) {
    return Error{GetLastError()};
  }
  VolumeInformation info;
  info.label = bounded(label_buf, kNameBuffer);
  info.file_system = bounded(fs_buf, kNameBuffer);
  return info;
}

Result<uint64_t> WinVolumes::cluster_size(const std::string& root) {
  DWORD sectors = 0, sector_bytes = 0, free_clusters = 0, clusters = 0;
  const Result<std::wstring> w = to_wide(root);
  if (!w) return Error{w.error()};
  if (!GetDiskFreeSpaceW(w->c_str(), &sectors, &sector_bytes, &free_clusters, &clusters)) {
    return Error{GetLastError()};
  }
  // The product is taken in 32 bits, as the callers have always seen it.
  return uint64_t{static_cast<uint32_t>(sectors * sector_bytes)};
}

Result<DiskSpace> WinVolumes::disk_space(const std::string& path) {
  ULARGE_INTEGER caller_free, all_total, all_free;
  const Result<std::wstring> w = to_wide(path);
  if (!w) return Error{w.error()};
  if (!GetDiskFreeSpaceExW(w->c_str(), &caller_free, &all_total, &all_free)) return Error{GetLastError()};
  DiskSpace space;
  space.total = all_total.QuadPart;
  space.free_bytes = all_free.QuadPart;
  return space;
}

Result<std::vector<Drive>> WinVolumes::drives() {
  SetLastError(0);
  const DWORD mask = GetLogicalDrives();
  if (mask == 0 && GetLastError() != 0) return Error{GetLastError()};
  std::vector<Drive> list;
  // Bit n is the drive letter 'a' + n, shown in lower case; the bits past
  // z name no letter.
  for (unsigned n = 0; n < 26; ++n) {
    if ((mask & (1u << n)) == 0) continue;
    const char letter = static_cast<char>('a' + n);
    list.push_back(Drive{std::string{letter, ':'}, std::string{letter, ':', '\\'}});
  }
  return list;
}

// The network calls answer with their error code rather than through the
// last error.
Result<std::string> WinVolumes::universal_name(const std::string& root) {
  const Result<std::wstring> w = to_wide(root);
  if (!w) return Error{w.error()};
  alignas(UNIVERSAL_NAME_INFOW) char buf[kUniversalBuffer];
  DWORD size = kUniversalBuffer;
  const DWORD rc = on_demand::WNetGetUniversalNameW(w->c_str(), UNIVERSAL_NAME_INFO_LEVEL, buf, &size);
  if (rc != NO_ERROR) return Error{rc};
  const auto* info = reinterpret_cast<const UNIVERSAL_NAME_INFOW*>(buf);
  // The text must lie inside the buffer, on a code unit, and end there.
  const auto* text = reinterpret_cast<const char*>(info->lpUniversalName);
  if (text == nullptr || text < buf || text >= buf + sizeof buf || (text - buf) % sizeof(wchar_t) != 0) {
    return Error{static_cast<uint32_t>(ERROR_NOT_CONNECTED)};
  }
  const size_t room = static_cast<size_t>(buf + sizeof buf - text) / sizeof(wchar_t);
  const wchar_t* units = info->lpUniversalName;
  size_t len = 0;
  while (len < room && units[len] != L'\0') ++len;
  if (len == room) return Error{static_cast<uint32_t>(ERROR_NOT_CONNECTED)};
  return to_utf8(units, len);
}

}  // namespace

}  // namespace kova::platform::win32

namespace kova::platform::backend {

std::unique_ptr<Volumes> make_volumes() { return std::make_unique<win32::WinVolumes>(); }

}  // namespace kova::platform::backend
