// The Windows backend's edge between UTF-8 inside and the system's UTF-16.
#ifdef _WIN32
#include "platform/win32/wide.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"

namespace kova::platform::win32 {
namespace {

TEST(WideText, NamesComeBackAsTheyWentIn) {
  const std::wstring names[] = {L"", L"a.txt", L"caf\u00e9", L"ab\u65e5", L"x\U0001F600", L"\u03a9\u20ac"};
  for (const std::wstring& w : names) {
    const Result<std::wstring> back = to_wide(to_utf8(w));
    ASSERT_TRUE(back.ok());
    EXPECT_TRUE(*back == w);
  }
}

// A name with a lone surrogate is shown with U+FFFD and still opened by the
// name the search returned.
TEST(WideText, ALoneSurrogateIsShownReplacedAndKeptForOpening) {
  const std::wstring w = std::wstring(L"a") + wchar_t(0xD800) + L"b";
  bool lone = false;
  EXPECT_EQ(to_utf8(w, false, &lone),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_TRUE(lone);
  const Result<std::wstring> back = to_wide(to_utf8(w, true));
  ASSERT_TRUE(back.ok());
  EXPECT_TRUE(*back == w);
  to_utf8(L"x\U0001F600", false, &lone);
  EXPECT_FALSE(lone);
}

// The conversion into a buffer, which the search uses for every name, is
// to_utf8's, and says what it met: a name with no code unit above 0x7F
// needs no code-page check, one with a lone surrogate an open form.
TEST(WideText, ConversionIntoABufferReportsAsciiAndLoneSurrogates) {
  struct Case {
    std::wstring wide;
    bool ascii;
    bool lone;
  };
  const Case cases[] = {
      {L"", true, false},
      {L"plain.txt", true, false},
      {std::wstring(L"a\x7F"), true, false},
      {L"caf\u00e9", false, false},
      {L"a\u00be", false, false},
      {L"x\U0001F600", false, false},
      {std::wstring(L"a") + wchar_t(0xD800) + L"b", false, true},
      {std::wstring(L"a") + wchar_t(0xDC00), false, true},
      {std::wstring(1, wchar_t(0xD83D)), false, true},
  };
  for (const Case& c : cases) {
    for (const bool keep : {false, true}) {
      std::string out(c.wide.size() * kUtf8BytesPerUnit, '\0');
      WideScan scan;
      out.resize(utf8_into(c.wide, out.data(), keep, scan));
      EXPECT_EQ(out, to_utf8(c.wide, keep));
      EXPECT_EQ(scan.ascii, c.ascii) << out;
      EXPECT_EQ(scan.lone_surrogate, c.lone) << out;
    }
  }
}

// A byte that is not UTF-8 would stand for some other name.
TEST(WideText, TextThatIsNotUtf8HasNoWideForm) {
  const std::string bad[] = {"a\xFF", "\xC3", "\xC0\x80", "\xE6\x97", "\xF4\x90\x80\x80", std::string("a\0b", 3)};
  for (const std::string& s : bad) {
    const Result<std::wstring> w = to_wide(s);
    ASSERT_FALSE(w.ok()) << s;
    EXPECT_TRUE(conversion_failed(w.error()));
  }
}

}  // namespace
}  // namespace kova::platform::win32
#endif
