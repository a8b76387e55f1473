/*
 * Checks number formatting that returns a std::string or appends to one. The appending calls must
 * keep the existing text and pad on the left up to a minimum width, which never shortens a number.
 */
#include "util/decimal.h"

#include <gtest/gtest.h>

#include <string>

namespace kova {
namespace {

TEST(FormatWithCommas, GroupsOfThreeFromTheRight) {
  const struct {
    uint64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {123456, "123,456"},
      {1234567, "1,234,567"},
      {100000000, "100,000,000"},
      {18446744073709551615ull, "18,446,744,073,709,551,615"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_with_commas(c.value), c.text);
    std::string appended = "x";
    append_with_commas(appended, c.value);
    EXPECT_EQ(appended, std::string("x") + c.text) << "appends, keeps what was there";
  }
  // kCommasMaxLength counts characters without a terminator: 20 digits and 6 commas make 26.
  EXPECT_EQ(format_with_commas(18446744073709551615ull).size(), kCommasMaxLength);
}

TEST(FormatWithCommas, ResultsStayApart) {
  // Each result is a string of its own, so the second call leaves the first untouched.
  const std::string first = format_with_commas(1000);
  const std::string second = format_with_commas(42);
  EXPECT_EQ(first, "1,000");
  EXPECT_EQ(second, "42");
}

TEST(AppendNumber, PadsToTheWidthAndNeverCuts) {
  const struct {
    uint64_t value;
    std::size_t width;
    char fill;
    bool commas;
    const char* text;
  } cases[] = {
      {0, 0, ' ', false, "0"},
      {7, 2, '0', false, "07"},
      {2026, 4, '0', false, "2026"},
      {12345, 2, '0', false, "12345"},
      {105, 0, ' ', false, "105"},
      {1000000, 0, ' ', false, "1000000"},
      {18446744073709551615ull, 0, ' ', false, "18446744073709551615"},
      {999999, 6, ' ', false, "999999"},
      {100, 5, ' ', false, "  100"},
      {1234567, 13, ' ', true, "    1,234,567"},
      {18446744073709551615ull, 14, ' ', true, "18,446,744,073,709,551,615"},
  };
  for (const auto& c : cases) {
    // The leading bar shows that the width covers the number alone: 100 in width 5 gets two
    // spaces, although the string already holds a character. Commas count towards the width, so
    // 1,234,567 takes 9 of 13 places and gets four spaces.
    std::string s = "|";
    if (c.commas) {
      append_with_commas(s, c.value, c.width);
    } else {
      append_decimal(s, c.value, c.width, c.fill);
    }
    EXPECT_EQ(s, std::string("|") + c.text) << c.value << " in " << c.width;
  }
}

}  // namespace
}  // namespace kova
