// The bytes a terminal sends for one key, turned into the codes that the
// run-time library's _getch gives on Windows: a character as itself,
// Escape as 27, an extended key as two codes (224 or 0, then the key's
// scan code, e.g. 224 and 0x48 for the up arrow).
#pragma once

#include <cstddef>
#include <string_view>

namespace kova::platform {

struct KeyDecode {
  enum class Kind {
    kKey,         // codes[0..count) for one key
    kIgnore,      // consumed bytes that are no key (answers, unknown sequences)
    kIncomplete,  // the key may go on: read more bytes and decode again
  };
  Kind kind = Kind::kIgnore;
  size_t consumed = 0;
  int codes[2] = {0, 0};
  int count = 0;
  // A paste whose end marker has not come yet: the bytes up to it are
  // still part of this key and must be dropped as they arrive.
  bool paste_open = false;
};

// The one key a bracketed paste counts as.
constexpr int kPasteKey = 0x16;
// The marker that ends a bracketed paste.
constexpr std::string_view kPasteEndMarker = "\x1b[201~";

// Decodes the key at the start of bytes (not empty). more_may_follow false
// means no further byte came in time: a lone Escape is then the Escape key
// and a cut-off sequence is dropped.
KeyDecode decode_key(std::string_view bytes, bool more_may_follow);

}  // namespace kova::platform
