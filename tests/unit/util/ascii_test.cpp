/*
 * Checks the ASCII case helpers over all 256 byte values and over a table of string pairs, each
 * compared in both orders.
 */
#include "util/ascii.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

TEST(AsciiFolding, OnlyTheAsciiLettersChange) {
  // An int counter reaches 256 and ends the loop, and keeps bytes from 128 up positive where char
  // is signed.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool upper = b >= 'A' && b <= 'Z';
    const bool lower = b >= 'a' && b <= 'z';
    EXPECT_EQ(ascii_lower(c), upper ? static_cast<char>(b + 32) : c) << b;
    EXPECT_EQ(ascii_upper(c), lower ? static_cast<char>(b - 32) : c) << b;
  }
}

TEST(AsciiFolding, ComparisonsIgnoreCaseAndOrderByByte) {
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"", "", 0},          {".LNK", ".lnk", 0}, {"abc", "ABD", -1}, {"ab", "abc", -1},
      {"B", "a", 1},        {"_", "a", -1},      {"Z", "_", 1},  // '_' lies between the two cases
      {"\xC4", "\xE4", -1}, {"\xE4", "a", 1},                    // bytes from 128 up neither fold nor sort below ASCII
  };
  for (const auto& c : cases) {
    // Only the sign is compared, not the size of the result. Letters fold to lower case: '_' (95)
    // sorts before "A" or "a" (97), though a raw 'A' is 65.
    const int r = icompare(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << '"' << c.a << "\" vs \"" << c.b << '"';
    const int s = icompare(c.b, c.a);
    EXPECT_EQ((s > 0) - (s < 0), -c.sign) << "swapped";
    EXPECT_EQ(iequals(c.a, c.b), c.sign == 0);
  }
  static_assert(iequals("Kova.INI", "kova.ini") && !iequals("a", "ab"));
}

}  // namespace
}  // namespace kova
