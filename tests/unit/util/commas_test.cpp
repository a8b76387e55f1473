/*
 * Checks the grouping of digits by commas, with the text written to the caller's buffer or, when
 * none is given, to a shared one.
 */
#include "util/commas.h"

#include <gtest/gtest.h>

#include <cstring>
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
    // The four spare bytes hold 'x', so a write past the promised size shows up at index
    // kCommasBufferSize.
    char buf[kCommasBufferSize + 4];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(format_with_commas(c.value, buf), buf);
    EXPECT_STREQ(buf, c.text);
    EXPECT_EQ(buf[kCommasBufferSize], 'x') << "nothing written past 27 characters";
    EXPECT_STREQ(format_with_commas(c.value), c.text);
  }
}

TEST(FormatWithCommas, LongestResultFillsTheBufferExactly) {
  char buf[kCommasBufferSize];
  format_with_commas(18446744073709551615ull, buf);
  // The largest 64-bit value has 20 digits and 6 commas; the terminator brings it to 27.
  EXPECT_EQ(std::strlen(buf), 26u);
}

TEST(FormatWithCommas, CallsWithoutDestinationShareOneBuffer) {
  const char* first = format_with_commas(1000);
  const char* second = format_with_commas(42);
  // The second call overwrites the first result, so a caller needing two numbers at once must pass
  // its own buffers.
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "42");
}

}  // namespace
}  // namespace kova
