/*
 * Checks wildcard_match on a table of pairs, then on views that end inside a longer text or run
 * past a NUL.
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
  bool expected;
};

TEST(WildcardMatch, FollowsTheOneWalkWithoutBacktracking) {
  const MatchCase cases[] = {
      {"", "", true},         {"", "*", false},        {"*", "", false},          {"abc*", "abc", false},
      {"abc*", "abcd", true}, {"a*z", "abc", true},    {"*.txt", "readme", true}, {"EXE", "exe", true},
      {"ex?", "EXE", true},   {"ex?", "ex", false},    {"??", "x", false},        {"c", "cpp", false},
      {"exe", "e*", true},    {"\xC4", "\xE4", false}, {"_", "a", false},
  };
  // Wildcards count on either side, so each pair is tried both ways. A '*' needs at least one
  // character opposite it and then settles the match: "a*z" accepts "abc" without looking at the
  // z.
  for (const auto& c : cases) {
    EXPECT_EQ(wildcard_match(c.a, c.b), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
    EXPECT_EQ(wildcard_match(c.b, c.a), c.expected) << "swapped: \"" << c.b << "\" vs \"" << c.a << '"';
  }
}

TEST(WildcardMatch, ATextEndsAtItsViewOrAtANul) {
  // Views into longer texts: only the viewed characters take part.
  const std::string name = "report.txt.bak";
  EXPECT_TRUE(wildcard_match(std::string_view(name).substr(6, 4), ".TXT"));
  EXPECT_FALSE(wildcard_match(std::string_view(name).substr(6, 4), ".txt.bak"));
  EXPECT_TRUE(wildcard_match(std::string_view(name).substr(0, 0), ""));
  // A fixed slot passed whole ends at its terminator, as a C string does.
  const char slot[9] = ".b?k";
  EXPECT_TRUE(wildcard_match(".bak", std::string_view(slot, sizeof slot)));
  // The explicit length carries the NUL and "cd" into the view; built from the bare literal, it
  // would already end after "ab" and test nothing.
  EXPECT_TRUE(wildcard_match(std::string_view("ab\0cd", 5), "ab"));
  static_assert(wildcard_match("exe", "E*") && !wildcard_match("c", "cpp"));
}

}  // namespace
}  // namespace kova
