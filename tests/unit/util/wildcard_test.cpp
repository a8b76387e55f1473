#include "util/wildcard.h"

#include <gtest/gtest.h>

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
  for (const auto& c : cases) {
    EXPECT_EQ(wildcard_match(c.a, c.b), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
    EXPECT_EQ(wildcard_match(c.b, c.a), c.expected) << "swapped: \"" << c.b << "\" vs \"" << c.a << '"';
  }
}

}  // namespace
}  // namespace kova
