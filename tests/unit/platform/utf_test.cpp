// The command line's UTF-16 in UTF-8.
#include "platform/utf.h"

#include <gtest/gtest.h>

namespace kova::platform {
namespace {

TEST(Utf8FromUtf16, EveryPlaneAndLoneSurrogates) {
  const struct {
    std::u16string in;
    std::string out;
  } cases[] = {
      {u"", ""},
      {u"a b", "a b"},
      {u"caf\u00e9", "caf\xC3\xA9"},
      {u"ab\u65e5", "ab\xE6\x97\xA5"},
      {u"x\U0001F600", "x\xF0\x9F\x98\x80"},
      // A surrogate without its other half is no character.
      {std::u16string(u"a") + char16_t(0xD83D) + u"b",
       "a\xEF\xBF\xBD"
       "b"},
      {std::u16string(u"a") + char16_t(0xDE00), "a\xEF\xBF\xBD"},
      {std::u16string(1, char16_t(0xD83D)), "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_from_utf16(c.in), c.out);
}

}  // namespace
}  // namespace kova::platform
