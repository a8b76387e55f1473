// Terminal columns of characters and texts.
#include "platform/char_width.h"

#include <gtest/gtest.h>

namespace kova::platform {
namespace {

TEST(CharWidth, WideTwoCombiningNoneTheRestOne) {
  struct Case {
    const char* text;
    uint32_t columns;
  };
  const Case cases[] = {
      {"abc", 3},
      {"caf\xc3\xa9", 4},               // é precomposed
      {"cafe\xcc\x81", 4},              // e and a combining acute
      {"\xe6\x97\xa5\xe6\x9c\xac", 4},  // 日本: wide
      {"\xef\xbc\xa1", 2},              // Ａ: full-width
      {"\xce\xa9mega", 5},              // Ω: narrow
      {"\xf0\x9f\x98\x80", 2},          // an emoji: wide
      {"\xf0\xa0\x80\x80", 2},          // a plane-2 ideograph
      {"a\xe2\x80\x8b"
       "b",
       2},              // zero-width space
      {"\xff\xfe", 2},  // not UTF-8: a column a byte
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(terminal_columns(c.text), c.columns) << c.text;
  EXPECT_EQ(char_columns(0x1100), 2);  // Hangul leading consonant
  EXPECT_EQ(char_columns(0x1160), 0);  // and the vowel that joins it
  EXPECT_EQ(char_columns(0x00AD), 1);  // the soft hyphen shows
}

}  // namespace
}  // namespace kova::platform
