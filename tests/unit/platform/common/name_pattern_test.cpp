/*
 * Checks file name matching by table: each row pairs a pattern with a name and the expected
 * answer, and separate tests cover long inputs and wildcard detection.
 */
#include "platform/common/name_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace kova::platform {
namespace {

struct PatternCase {
  // Pattern comes before name, as in the call to name_matches; both are plain strings, so a
  // swapped row still compiles.
  const char* pattern;
  const char* name;
  bool match;
};

// A question mark may match nothing at the end or before a dot, so "a?.c" takes "a.c", but "a?c"
// refuses "ac". Case folds for ASCII letters, not for the Greek omega.
TEST(NamePattern, WindowsSearchSemantics) {
  const PatternCase cases[] = {
      {"*", "anything", true},
      {"*", ".profile", true},
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"*.*", ".x", true},
      {"*.TXT", "a.txt", true},
      {"*.txt", "A.TXT", true},
      {"*.txt", "a.txt.bak", false},
      {"*.txt", "a.b.txt", true},
      {"*.txt", "txt", false},
      {"*.txt", ".txt", true},
      {"*.", "README", true},
      {"*.", "a.b", false},
      {"*.", "a.b.c", false},
      {"a.*", "a", true},
      {"a.*", "a.x", true},
      {"a.*", "ab", false},
      {"readme.*", "README", true},
      {"a?", "a", true},
      {"a?", "ab", true},
      {"a?", "abc", false},
      {"a?.c", "a.c", true},
      {"a?.c", "ab.c", true},
      {"a?.c", "abc.c", false},
      {"??.c", "a.c", true},
      {"?", "", true},
      {"?.txt", "a.txt", true},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a*c", "abbbc", true},
      {"a*c", "abcd", false},
      {"*a*b*", "xaybz", true},
      {"ab", "AB", true},
      {"ab", "abc", false},
      {"\xCE\xA9*", "\xCE\xA9mega.txt", true},
      {"\xCE\xA9*", "\xCF\x89mega.txt", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(name_matches(c.pattern, c.name), c.match) << '"' << c.pattern << "\" vs \"" << c.name << '"';
  }
}

TEST(NamePattern, LongHostileNamesStayLinear) {
  const std::string name(4000, 'a');
  // The name holds no 'b', so the match must fail; retrying every split among the stars would
  // effectively never finish.
  const std::string pattern = "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b";
  EXPECT_FALSE(name_matches(pattern, name));
  EXPECT_TRUE(name_matches("*a", name));
}

TEST(NamePattern, HasWildcards) {
  EXPECT_TRUE(has_wildcards("a*"));
  EXPECT_TRUE(has_wildcards("a?"));
  EXPECT_FALSE(has_wildcards("a.txt"));
}

}  // namespace
}  // namespace kova::platform
