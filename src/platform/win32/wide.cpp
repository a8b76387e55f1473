/*
 * Converts between UTF-8 and UTF-16 by hand, one character at a time. to_wide checks each sequence
 * as it decodes and stops at the first bad one, so its caller gets the whole text or an error. The
 * other way has no error result: utf8_into fills the caller's buffer and notes in the WideScan
 * what it met, and to_utf8 supplies that buffer.
 */
#include "platform/win32/wide.h"

#include "platform/file_system.h"

namespace kova::platform::win32 {

namespace {

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

Result<std::wstring> to_wide(std::string_view s) {
  const Error invalid{kConversionFailed | ERROR_NO_UNICODE_TRANSLATION};
  std::wstring out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    uint32_t c = 0;
    size_t len = 0;
    // The least value a sequence of this length may carry: E0 80 AF decodes to 0x2F, below 0x800,
    // and is refused as overlong.
    uint32_t min = 0;
    if (b < 0x80) {
      c = b;
      len = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      c = b & 0x1F;
      len = 2;
      min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      c = b & 0x0F;
      len = 3;
      min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      c = b & 0x07;
      len = 4;
      min = 0x10000;
    } else {
      return invalid;
    }
    // Must precede the loop, which would read past the end on a sequence cut short.
    if (i + len > s.size()) return invalid;
    for (size_t k = 1; k < len; ++k) {
      const auto n = static_cast<unsigned char>(s[i + k]);
      if (!continuation(n)) return invalid;
      c = (c << 6) | (n & 0x3F);
    }
    // F4 90 80 80 passes the lead byte test but decodes to 0x110000.
    if (c < min || c > 0x10FFFF || (len == 1 && c == 0)) return invalid;
    // U+1F600 leaves 0xF600, which splits into D83D and DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 | (c >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 | (c & 0x3FF)));
    } else {
      // A surrogate here is one a name held alone (see to_utf8).
      out.push_back(static_cast<wchar_t>(c));
    }
    i += len;
  }
  return out;
}

size_t utf8_into(std::wstring_view w, char* out, bool keep_surrogates, WideScan& scan) {
  char* at = out;
  const size_t n = w.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = static_cast<uint16_t>(w[i]);
    if (c < 0x80) {
      *at++ = static_cast<char>(c);
      continue;
    }
    scan.ascii = false;
    if (c < 0x800) {
      *at++ = static_cast<char>(0xC0 | (c >> 6));
      *at++ = static_cast<char>(0x80 | (c & 0x3F));
      continue;
    }
    // A high surrogate that is last, or has no low one after it, falls through to the lone case
    // below.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n) {
      const uint32_t low = static_cast<uint16_t>(w[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        const uint32_t cp = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        *at++ = static_cast<char>(0xF0 | (cp >> 18));
        *at++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *at++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *at++ = static_cast<char>(0x80 | (cp & 0x3F));
        ++i;
        continue;
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      scan.lone_surrogate = true;
      // U+FFFD takes three bytes too, so the room needed stays the same.
      if (!keep_surrogates) c = 0xFFFD;
    }
    *at++ = static_cast<char>(0xE0 | (c >> 12));
    *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *at++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return static_cast<size_t>(at - out);
}

std::string to_utf8(std::wstring_view w, bool keep_surrogates, bool* lone_surrogate) {
  // Sized for the worst case, as utf8_into checks no bounds, then cut to the bytes written.
  std::string out(w.size() * kUtf8BytesPerUnit, '\0');
  WideScan scan;
  out.resize(utf8_into(w, out.data(), keep_surrogates, scan));
  if (lone_surrogate != nullptr) *lone_surrogate = scan.lone_surrogate;
  return out;
}

}  // namespace kova::platform::win32
