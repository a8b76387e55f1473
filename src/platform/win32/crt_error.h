// The system error behind a failed run-time library call.
#pragma once

#include <windows.h>

#include <cerrno>
#include <cstdint>

namespace kova::platform::win32 {

// Call with the last error cleared before the library call: a failure the
// system reported leaves its code; one the library found itself (no stream
// left, a bad argument) gives the system code nearest to its errno.
inline uint32_t crt_error() {
  const DWORD last = GetLastError();
  if (last != ERROR_SUCCESS) return last;
  switch (errno) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EACCES: return ERROR_ACCESS_DENIED;
    case EMFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_PARAMETER;
  }
}

}  // namespace kova::platform::win32
