// The shell link binary format, read defensively: the file is whatever a
// folder holds under a ".lnk" name. Every size and offset is checked
// against the bytes given before it is used, every string ends inside its
// structure, and the first inconsistency rejects the whole file.
#include "platform/common/shell_link.h"

#include <array>
#include <string>

namespace kova::platform {

namespace {

constexpr size_t kHeaderSize = 0x4C;
constexpr std::array<uint8_t, 16> kLinkClsid = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// The shell's ANSI calls fill buffers of MAX_PATH bytes.
constexpr size_t kTextCap = 259;

// Link flags.
constexpr uint32_t kHasIdList = 0x1;
constexpr uint32_t kHasLinkInfo = 0x2;
constexpr uint32_t kHasName = 0x4;
constexpr uint32_t kHasRelativePath = 0x8;
constexpr uint32_t kHasWorkingDir = 0x10;
constexpr uint32_t kHasArguments = 0x20;
constexpr uint32_t kHasIconLocation = 0x40;
constexpr uint32_t kIsUnicode = 0x80;
constexpr uint32_t kForceNoLinkInfo = 0x100;

// Link info flags and header sizes.
constexpr uint32_t kVolumeIdAndLocalBasePath = 0x1;
constexpr uint32_t kLinkInfoHeaderMin = 0x1C;
constexpr uint32_t kLinkInfoHeaderUnicode = 0x24;

// Windows-1252 for 0x80-0x9F; the rest of the high half is Latin-1.
constexpr std::array<uint16_t, 32> kCp1252High = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                                  0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// A window on the bytes: reads inside it or reports that they fall outside.
class Bytes {
 public:
  explicit Bytes(std::span<const uint8_t> b) : b_(b) {}
  size_t size() const { return b_.size(); }
  bool u16(size_t at, uint32_t& v) const {
    if (at > b_.size() || b_.size() - at < 2) return false;
    v = static_cast<uint32_t>(b_[at]) | static_cast<uint32_t>(b_[at + 1]) << 8;
    return true;
  }
  bool u32(size_t at, uint32_t& v) const {
    if (at > b_.size() || b_.size() - at < 4) return false;
    v = static_cast<uint32_t>(b_[at]) | static_cast<uint32_t>(b_[at + 1]) << 8 |
        static_cast<uint32_t>(b_[at + 2]) << 16 | static_cast<uint32_t>(b_[at + 3]) << 24;
    return true;
  }
  uint8_t at(size_t i) const { return b_[i]; }
  Bytes sub(size_t at, size_t n) const { return Bytes(b_.subspan(at, n)); }

 private:
  std::span<const uint8_t> b_;
};

void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void append_ansi(std::string& out, uint8_t b) {
  if (b < 0x80) {
    out += static_cast<char>(b);
  } else if (b < 0xA0) {
    append_utf8(out, kCp1252High[b - 0x80]);
  } else {
    append_utf8(out, b);
  }
}

// UTF-16 code units to UTF-8; an unpaired surrogate becomes U+FFFD.
class Utf16Text {
 public:
  void add(uint32_t unit) {
    if (high_ != 0) {
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        append_utf8(out_, 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00));
        high_ = 0;
        return;
      }
      append_utf8(out_, 0xFFFD);
      high_ = 0;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      high_ = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      append_utf8(out_, 0xFFFD);
    } else {
      append_utf8(out_, unit);
    }
  }
  std::string take() {
    if (high_ != 0) append_utf8(out_, 0xFFFD);
    high_ = 0;
    return std::move(out_);
  }

 private:
  std::string out_;
  uint32_t high_ = 0;
};

// A NUL-terminated ANSI string at offset inside the block; it must end there.
bool ansi_z(const Bytes& block, size_t offset, std::string& out) {
  out.clear();
  for (size_t i = offset; i < block.size(); ++i) {
    if (block.at(i) == 0) return true;
    append_ansi(out, block.at(i));
  }
  return false;
}

// A NUL-terminated UTF-16 string at offset inside the block.
bool unicode_z(const Bytes& block, size_t offset, std::string& out) {
  Utf16Text text;
  uint32_t unit = 0;
  for (size_t i = offset; block.u16(i, unit); i += 2) {
    if (unit == 0) {
      out = text.take();
      return true;
    }
    text.add(unit);
  }
  return false;
}

// Cut to what a MAX_PATH buffer holds, never inside a UTF-8 sequence.
std::string capped(std::string s) {
  if (s.size() <= kTextCap) return s;
  size_t n = kTextCap;
  while (n > 0 && (static_cast<uint8_t>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
  return s;
}

// The item list is a chain of sized items ending in a zero size exactly at
// its end.
bool id_list_consistent(const Bytes& list) {
  size_t at = 0;
  uint32_t item = 0;
  while (list.u16(at, item)) {
    if (item == 0) return at + 2 == list.size();
    if (item < 2 || item > list.size() - at) return false;
    at += item;
  }
  return false;
}

// The local base path and the common path suffix of the link info, the
// Unicode forms where the header has them. No local path leaves path empty.
bool read_link_info(const Bytes& info, std::string& path) {
  uint32_t header = 0, flags = 0, volume_off = 0, base_off = 0, net_off = 0, suffix_off = 0;
  if (!info.u32(4, header) || !info.u32(8, flags) || !info.u32(12, volume_off) || !info.u32(16, base_off) ||
      !info.u32(20, net_off) || !info.u32(24, suffix_off)) {
    return false;
  }
  if (header < kLinkInfoHeaderMin || header > info.size()) return false;
  if (header != kLinkInfoHeaderMin && header < kLinkInfoHeaderUnicode) return false;
  uint32_t base_w = 0, suffix_w = 0;
  if (header >= kLinkInfoHeaderUnicode && (!info.u32(28, base_w) || !info.u32(32, suffix_w))) return false;
  // Every offset that is used points behind the header and into the block.
  auto inside = [&](uint32_t off) { return off >= header && off < info.size(); };
  if (suffix_off != 0 && !inside(suffix_off)) return false;
  if (suffix_w != 0 && !inside(suffix_w)) return false;
  std::string suffix;
  if (suffix_w != 0 ? !unicode_z(info, suffix_w, suffix) : suffix_off != 0 && !ansi_z(info, suffix_off, suffix)) {
    return false;
  }
  path.clear();
  if ((flags & kVolumeIdAndLocalBasePath) == 0) return true;
  if (!inside(volume_off) || !inside(base_off) || (base_w != 0 && !inside(base_w))) return false;
  std::string base;
  if (base_w != 0 ? !unicode_z(info, base_w, base) : !ansi_z(info, base_off, base)) return false;
  path = base + suffix;
  return true;
}

}  // namespace

std::optional<ShortcutTarget> parse_shell_link(std::span<const uint8_t> bytes) {
  if (bytes.size() > kShellLinkReadLimit) bytes = bytes.first(kShellLinkReadLimit);
  const Bytes file(bytes);
  uint32_t header = 0, flags = 0;
  if (!file.u32(0, header) || header != kHeaderSize || file.size() < kHeaderSize) return std::nullopt;
  for (size_t i = 0; i < kLinkClsid.size(); ++i) {
    if (file.at(4 + i) != kLinkClsid[i]) return std::nullopt;
  }
  if (!file.u32(0x14, flags)) return std::nullopt;
  size_t at = kHeaderSize;

  if ((flags & kHasIdList) != 0) {
    uint32_t list_size = 0;
    if (!file.u16(at, list_size)) return std::nullopt;
    at += 2;
    if (list_size > file.size() - at || !id_list_consistent(file.sub(at, list_size))) return std::nullopt;
    at += list_size;
  }

  std::string local_path;
  if ((flags & kHasLinkInfo) != 0) {
    uint32_t info_size = 0;
    if (!file.u32(at, info_size) || info_size < kLinkInfoHeaderMin || info_size > file.size() - at) {
      return std::nullopt;
    }
    if (!read_link_info(file.sub(at, info_size), local_path)) return std::nullopt;
    if ((flags & kForceNoLinkInfo) != 0) local_path.clear();
    at += info_size;
  }

  // The string data: each a count of characters, then the characters.
  const bool unicode = (flags & kIsUnicode) != 0;
  std::string relative, arguments;
  for (uint32_t bit : {kHasName, kHasRelativePath, kHasWorkingDir, kHasArguments, kHasIconLocation}) {
    if ((flags & bit) == 0) continue;
    uint32_t count = 0;
    if (!file.u16(at, count)) return std::nullopt;
    at += 2;
    const size_t length = static_cast<size_t>(count) * (unicode ? 2 : 1);
    if (length > file.size() - at) return std::nullopt;
    std::string text;
    if (bit == kHasRelativePath || bit == kHasArguments) {
      if (unicode) {
        Utf16Text t;
        uint32_t unit = 0;
        for (size_t i = 0; i < count && file.u16(at + 2 * i, unit); ++i) t.add(unit);
        text = t.take();
      } else {
        for (size_t i = 0; i < count; ++i) append_ansi(text, file.at(at + i));
      }
      // The shell stops at an embedded NUL, as a C string does.
      const size_t nul = text.find('\0');
      if (nul != std::string::npos) text.resize(nul);
    }
    if (bit == kHasRelativePath) {
      relative = std::move(text);
    } else if (bit == kHasArguments) {
      arguments = std::move(text);
    }
    at += length;
  }

  ShortcutTarget target;
  target.path = capped(local_path.empty() ? std::move(relative) : std::move(local_path));
  target.arguments = capped(std::move(arguments));
  return target;
}

}  // namespace kova::platform
