/*
 * Checks a case-blind wildcard match in which either side may hold the pattern. Tables cover the
 * matching rules, and separate checks cover where a text ends.
 */
#include "util/wildcard.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kova {
namespace {

struct MatchCase {
  const char* a;
  const char* b;
  int expected;
};

TEST(WildcardMatch, FollowsTheOneWalkWithoutBacktracking) {
  const MatchCase cases[] = {
      {"", "", 1},       {"", "*", 0},         {"*", "", 0},       {"abc*", "abc", 0},
      {"abc*", "abcd", 1}, {"a*z", "abc", 1},  {"*.txt", "readme", 1}, {"EXE", "exe", 1},
      {"ex?", "EXE", 1}, {"ex?", "ex", 0},     {"??", "x", 0},     {"c", "cpp", 0},
      {"exe", "e*", 1},  {"\xC4", "\xE4", 0},  {"_", "a", 0},
  };
  // A '*' that meets a character ends the walk with a match, so "a*z" accepts "abc" and the z is
  // never compared. It needs that character: "abc*" refuses "abc". Each '?' likewise takes exactly
  // one.
  for (const auto& c : cases) {
    EXPECT_EQ(wildcard_match(c.a, c.b), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
    EXPECT_EQ(wildcard_match(c.b, c.a), c.expected) << "swapped: \"" << c.b << "\" vs \"" << c.a << '"';
  }
}

TEST(WildcardMatch, ATextEndsAtItsViewOrAtANul) {
  // Views into longer texts: only the viewed characters take part.
  const std::string name = "report.txt.bak";
  EXPECT_EQ(wildcard_match(std::string_view(name).substr(6, 4), ".TXT"), 1);
  // The viewed ".txt" is followed by ".bak" in the same string, so reading past the view would
  // wrongly match.
  EXPECT_EQ(wildcard_match(std::string_view(name).substr(6, 4), ".txt.bak"), 0);
  EXPECT_EQ(wildcard_match(std::string_view(name).substr(0, 0), ""), 1);
  // A fixed slot passed whole ends at its terminator, as a C string does.
  const char slot[9] = ".b?k";
  // The view spans all nine bytes, and the five after the pattern are zero.
  EXPECT_EQ(wildcard_match(".bak", std::string_view(slot, sizeof slot)), 1);
  EXPECT_EQ(wildcard_match(std::string_view("ab\0cd", 5), "ab"), 1);
  static_assert(wildcard_match("exe", "E*") == 1 && wildcard_match("c", "cpp") == 0);
}

}  // namespace
}  // namespace kova
