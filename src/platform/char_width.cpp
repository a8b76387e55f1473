/*
 * Adds up the terminal columns of UTF-8 text, decoding one step at a time and looking code points
 * up in range tables.
 */
#include "platform/char_width.h"

#include <algorithm>
#include <iterator>

#include "platform/utf.h"

namespace kova::platform {

namespace {

struct CodeRange {
  uint32_t first;
  uint32_t last;
};

#include "platform/char_width_table.inc"

// Needs ranges sorted and disjoint: the search finds the first one starting past cp, so only its
// predecessor can hold cp.
template <size_t N>
bool in_ranges(const CodeRange (&ranges)[N], uint32_t cp) {
  const auto it = std::upper_bound(std::begin(ranges), std::end(ranges), cp,
                                   [](uint32_t c, const CodeRange& r) { return c < r.first; });
  return it != std::begin(ranges) && cp <= std::prev(it)->last;
}

}  // namespace

int char_columns(uint32_t code_point) {
  if (code_point < 0x300) return 1;  // ASCII and Latin-1: the common case
  // Checked before the wide table, so zero width wins if both list a code point.
  if (in_ranges(kZeroWidthRanges, code_point)) return 0;
  if (in_ranges(kWideRanges, code_point)) return 2;
  return 1;
}

uint32_t terminal_columns(std::string_view utf8) {
  uint32_t columns = 0;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      ++columns;
      ++i;
      continue;
    }
    const Utf8Step st = utf8_step(utf8, i);
    columns += st.valid ? static_cast<uint32_t>(char_columns(st.code)) : 1;
    // Must advance even for an invalid byte, or the loop never ends.
    i += st.len;
  }
  return columns;
}

}  // namespace kova::platform
