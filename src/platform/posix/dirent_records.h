// The records the getdents64 system call leaves in a buffer, taken one by
// one with every length checked against what the call returned: a record
// that would reach past the bytes read, or a name that does not end within
// its record, is never used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kova::platform::posix {

struct DirentRecord {
  const char* name;  // NUL-ended, in the buffer
  size_t len;
  unsigned char type;  // DT_*
};

enum class Taken { kEntry, kEnd, kBroken };

// The layout of struct linux_dirent64: inode (8 bytes), offset (8), the
// record's length (2), the entry's type (1), then the name.
inline constexpr size_t kDirentReclenAt = 16;
inline constexpr size_t kDirentTypeAt = 18;
inline constexpr size_t kDirentNameAt = 19;

// The record at buffer[at] of the filled bytes: kEntry, with at moved past
// it; kEnd at the end of what was read; kBroken for a record that does not
// hold together (at is left as it was).
inline Taken take_dirent(const char* buffer, size_t filled, size_t& at, DirentRecord& out) {
  if (at >= filled) return Taken::kEnd;
  const char* rec = buffer + at;
  const size_t left = filled - at;
  if (left <= kDirentNameAt) return Taken::kBroken;
  uint16_t reclen;
  std::memcpy(&reclen, rec + kDirentReclenAt, sizeof reclen);
  if (reclen <= kDirentNameAt || reclen > left) return Taken::kBroken;
  const auto* nul = static_cast<const char*>(std::memchr(rec + kDirentNameAt, '\0', reclen - kDirentNameAt));
  if (nul == nullptr) return Taken::kBroken;
  out.name = rec + kDirentNameAt;
  out.len = static_cast<size_t>(nul - out.name);
  out.type = static_cast<unsigned char>(rec[kDirentTypeAt]);
  at += reclen;
  return Taken::kEntry;
}

}  // namespace kova::platform::posix
