/*
 * Loads a file's raw bytes up to a cap: the path is checked, then opened, the handle is checked,
 * and only then are chunks gathered until the cap, the end of the file or an error.
 */
#include "platform/win32/regular_file.h"

#include <windows.h>

namespace kova::platform::win32 {

Result<std::string> read_regular_file(const std::wstring& path, size_t limit) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Error{GetLastError()};
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Error{ERROR_ACCESS_DENIED};
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return Error{ERROR_INVALID_FUNCTION};
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Error{GetLastError()};
  // What was opened may not be what was looked at: only a disk file that
  // is no folder is read.
  BY_HANDLE_FILE_INFORMATION info{};
  // From here a failure is stored, not returned, so that CloseHandle below still runs.
  DWORD error = 0;
  if (GetFileType(h) != FILE_TYPE_DISK) {
    error = ERROR_INVALID_FUNCTION;
  } else if (!GetFileInformationByHandle(h, &info)) {
    error = GetLastError();
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = ERROR_ACCESS_DENIED;
  }
  std::string bytes;
  while (error == 0 && bytes.size() < limit) {
    char chunk[16384];
    // With a limit of 20000 the full reads ask for 16384, then 3616 bytes; a longer file is cut
    // there without an error.
    const size_t want = limit - bytes.size() < sizeof chunk ? limit - bytes.size() : sizeof chunk;
    DWORD got = 0;
    if (!ReadFile(h, chunk, static_cast<DWORD>(want), &got, nullptr)) {
      error = GetLastError();
    } else if (got == 0) {
      break;
    } else {
      bytes.append(chunk, got);
    }
  }
  CloseHandle(h);
  // A read that fails midway drops the bytes already gathered.
  if (error != 0) return Error{error};
  return bytes;
}

}  // namespace kova::platform::win32
