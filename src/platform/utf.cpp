/*
 * Converts between UTF-8 and UTF-16 and measures UTF-8 text in UTF-16 units without building the
 * converted string. Width and first unit rest on utf8_step, which answers a malformed byte with a
 * step of one byte, so a scan moves forward on any input. The other direction joins surrogate
 * pairs first, then encodes each code point through append_utf8.
 */
#include "platform/utf.h"

#include <cstring>

namespace kova::platform {

// The caller keeps i below s.size(): s[i] is read unchecked. Every early return after the ASCII
// case leaves the raw byte in code, len 1 and valid false.
Utf8Step utf8_step(std::string_view s, size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  Utf8Step st;
  st.code = b0;
  if (b0 < 0x80) {
    st.valid = true;
    return st;
  }
  uint32_t need;
  uint32_t code;
  uint32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    need = 1, code = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    need = 2, code = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    need = 3, code = b0 & 0x07, min = 0x10000;
  } else {
    return st;
  }
  // The last continuation byte sits at i + need, so a sequence cut off by the end of the text is
  // invalid.
  if (i + need >= s.size()) return st;
  for (uint32_t k = 1; k <= need; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return st;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    code = (code << 6) | (b & 0x3F);
  }
  // min refuses overlong forms: C0 AF would give 0x2F, which is below 0x80.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return st;
  st.code = code;
  st.len = need + 1;
  st.valid = true;
  return st;
}

uint32_t utf16_width(std::string_view s) {
  // Most names are ASCII: 8 bytes at once while none has its high bit set.
  size_t i = 0;
  for (uint64_t word; i + 8 <= s.size(); i += 8) {
    std::memcpy(&word, s.data() + i, 8);
    if ((word & 0x8080808080808080ULL) != 0) break;
  }
  // The bytes skipped so far are all ASCII, one unit each; the loop below starts inside the word
  // that stopped the scan, or at the tail.
  uint32_t w = static_cast<uint32_t>(i);
  for (; i < s.size();) {
    // Most names are ASCII: one unit a byte, without decoding.
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++w;
      ++i;
      continue;
    }
    const Utf8Step st = utf8_step(s, i);
    w += (st.valid && st.code >= 0x10000) ? 2 : 1;
    i += st.len;
  }
  return w;
}

uint32_t first_utf16_unit(std::string_view s) {
  if (s.empty()) return 0;
  const Utf8Step st = utf8_step(s, 0);
  // The high surrogate: U+1F600 leaves 0xF600, whose top bits 0x3D give 0xD83D.
  if (st.valid && st.code >= 0x10000) return 0xD800 + ((st.code - 0x10000) >> 10);
  return st.code;
}

std::string utf8_from_utf16(std::u16string_view w) {
  std::string out;
  out.reserve(w.size());
  for (size_t i = 0; i < w.size(); ++i) {
    uint32_t c = w[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the extra step over i keeps the low
      // half from being read again as a lone surrogate.
      c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00u);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    append_utf8(out, c);
  }
  return out;
}

void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace kova::platform
