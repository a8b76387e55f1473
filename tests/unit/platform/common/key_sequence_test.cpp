// Terminal key sequences to the codes the pause and the tree scan expect.
#include "platform/common/key_sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace kova::platform {
namespace {

using Kind = KeyDecode::Kind;

// One row of the table: the input, whether more bytes may still arrive, and the expected result.
// For kIncomplete the last three fields are placeholders, and for kIgnore the codes are.
struct KeyCase {
  std::string bytes;
  bool more;
  Kind kind;
  size_t consumed;
  int first;
  int second;  // -1: one code
};

TEST(KeySequence, DecodesKeysAsTheRunTimeLibraryReportsThem) {
  const KeyCase cases[] = {
      {"a", true, Kind::kKey, 1, 'a', -1},
      {"\r", true, Kind::kKey, 1, 13, -1},
      {"\x7f", true, Kind::kKey, 1, 8, -1},
      {"\x1b", false, Kind::kKey, 1, 27, -1},  // Escape alone
      {"\x1b", true, Kind::kIncomplete, 0, 0, -1},
      {"\x1b[A", true, Kind::kKey, 3, 0xE0, 0x48},  // up
      {"\x1bOA", true, Kind::kKey, 3, 0xE0, 0x48},  // up, application mode
      {"\x1b[1;5A", true, Kind::kKey, 6, 0xE0, 0x48},
      {"\x1b[B", true, Kind::kKey, 3, 0xE0, 0x50},
      {"\x1b[D", true, Kind::kKey, 3, 0xE0, 0x4B},
      {"\x1b[C", true, Kind::kKey, 3, 0xE0, 0x4D},
      {"\x1b[H", true, Kind::kKey, 3, 0xE0, 0x47},
      {"\x1b[4~", true, Kind::kKey, 4, 0xE0, 0x4F},
      {"\x1b[5~", true, Kind::kKey, 4, 0xE0, 0x49},
      {"\x1b[6~", true, Kind::kKey, 4, 0xE0, 0x51},
      {"\x1b[2~", true, Kind::kKey, 4, 0xE0, 0x52},
      {"\x1b[3~x", true, Kind::kKey, 4, 0xE0, 0x53},
      {"\x1bOP", true, Kind::kKey, 3, 0, 0x3B},        // F1
      {"\x1b[[A", true, Kind::kKey, 4, 0, 0x3B},       // F1, Linux console
      {"\x1b[15~", true, Kind::kKey, 5, 0, 0x3F},      // F5
      {"\x1b[21~", true, Kind::kKey, 5, 0, 0x44},      // F10
      {"\x1b[23~", true, Kind::kKey, 5, 0xE0, 0x85},   // F11
      {"\x1b[24~", true, Kind::kKey, 5, 0xE0, 0x86},   // F12
      {"\x1b[12;40R", true, Kind::kIgnore, 8, 0, -1},  // a late cursor position report
      // Terminal reports and pastes: one key at most, whatever they hold.
      {"\x1b[200~text\x1b[201~x", true, Kind::kKey, 16, kPasteKey, -1},
      {"\x1b[200~te", true, Kind::kIncomplete, 0, 0, -1},
      {"\x1b[200~te", false, Kind::kKey, 8, kPasteKey, -1},  // the rest is dropped as it comes
      {"\x1b[M !!x", true, Kind::kIgnore, 6, 0, -1},         // mouse, oldest form
      {"\x1b[M !", true, Kind::kIncomplete, 0, 0, -1},
      {"\x1b[M\xC3\xA9!!", true, Kind::kIgnore, 7, 0, -1},  // its UTF-8 form
      {"\x1b[<0;10;5M", true, Kind::kIgnore, 10, 0, -1},
      {"\x1b]11;rgb:0/0/0\x07x", true, Kind::kIgnore, 15, 0, -1},
      {"\x1bP1$r0m\x1b\\x", true, Kind::kIgnore, 9, 0, -1},
      {"\x1b]11;rgb", true, Kind::kIncomplete, 0, 0, -1},
      {"\x1bP", false, Kind::kKey, 2, 'P', -1},   // Alt-P, nothing after it
      {"\x1b[I", true, Kind::kIgnore, 3, 0, -1},  // focus in
      {"\x1b[1;5", true, Kind::kIncomplete, 0, 0, -1},
      {"\x1b[1;5", false, Kind::kIgnore, 5, 0, -1},
      {"\x1bx", true, Kind::kKey, 2, 'x', -1},  // Alt and a key
      {"\x1b\x1b[A", true, Kind::kKey, 1, 27, -1},
      {"\xC3\xA9", true, Kind::kKey, 2, 0xE9, -1},
      {"\xC3", true, Kind::kIncomplete, 0, 0, -1},
      {"\xE2\x82\xAC", true, Kind::kKey, 3, '?', -1},
      {"\xFF", true, Kind::kKey, 1, '?', -1},
  };
  for (const auto& c : cases) {
    const KeyDecode d = decode_key(c.bytes, c.more);
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(d.kind, c.kind);
    if (c.kind == Kind::kIncomplete) continue;
    EXPECT_EQ(d.consumed, c.consumed);
    if (c.kind != Kind::kKey) continue;
    EXPECT_EQ(d.codes[0], c.first);
    EXPECT_EQ(d.count, c.second < 0 ? 1 : 2);
    if (c.second >= 0) {
      EXPECT_EQ(d.codes[1], c.second);
    }
  }
}

TEST(KeySequence, OverlongSequencesAreDroppedNotHeld) {
  const std::string junk = "\x1b[" + std::string(100, '1');
  // More input is announced, yet these 102 bytes must not come back as kIncomplete, or a caller
  // would go on buffering a sequence that never ends. A nonzero consumed count guarantees that it
  // moves forward.
  const KeyDecode d = decode_key(junk, true);
  EXPECT_EQ(d.kind, Kind::kIgnore);
  EXPECT_GT(d.consumed, 0u);
}

}  // namespace
}  // namespace kova::platform
