// The system error numbers that callers and tests name. Every platform call
// fails with the number its system gives (GetLastError's code on Windows,
// errno on POSIX), so traces and system texts show what the system said;
// where a caller has to tell one failure from another it compares against
// these names, which take the numbering of the system the build runs on.
#pragma once

#include <cstdint>

#ifndef _WIN32
#include <cerrno>
#endif

namespace kova::platform {

#ifdef _WIN32
inline constexpr uint32_t kErrorFileNotFound = 2;       // ERROR_FILE_NOT_FOUND
inline constexpr uint32_t kErrorPathNotFound = 3;       // ERROR_PATH_NOT_FOUND
inline constexpr uint32_t kErrorAccessDenied = 5;       // ERROR_ACCESS_DENIED
inline constexpr uint32_t kErrorInvalidHandle = 6;      // ERROR_INVALID_HANDLE
inline constexpr uint32_t kErrorNotSupported = 50;      // ERROR_NOT_SUPPORTED
inline constexpr uint32_t kErrorInvalidParameter = 87;  // ERROR_INVALID_PARAMETER
inline constexpr uint32_t kErrorNameTooLong = 206;      // ERROR_FILENAME_EXCED_RANGE
#else
// POSIX has one number for a missing entry, whether the last element of
// the path or a folder on the way is missing.
inline constexpr uint32_t kErrorFileNotFound = ENOENT;
inline constexpr uint32_t kErrorPathNotFound = ENOENT;
inline constexpr uint32_t kErrorAccessDenied = EACCES;
inline constexpr uint32_t kErrorInvalidHandle = EBADF;
inline constexpr uint32_t kErrorNotSupported = ENOTSUP;
inline constexpr uint32_t kErrorInvalidParameter = EINVAL;
inline constexpr uint32_t kErrorNameTooLong = ENAMETOOLONG;
#endif

}  // namespace kova::platform
