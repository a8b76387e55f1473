#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "config/config_file.h"
#include "core/run_state.h"
#include "fake/fake_platform.h"
#include "listing/exclusions.h"

namespace kova {
namespace {

const char* const kIni = "C:\\WORK\\kova.ini";

// The run state the fake platform installed, as the file fills it.
ConfigTarget target() { return {run().settings, run().colors, run().exclusions}; }

// Reads text as the configuration file, on a fresh program state.
class ConfigReader : public ::testing::Test {
 protected:
  int read(const std::string& text) {
    p.fs.add_file(kIni).content = text;
    return read_config(kIni, target());
  }
  std::vector<std::pair<std::string, int>> rules() const {
    std::vector<std::pair<std::string, int>> r;
    for (uint32_t i = 0; i < run().colors.ext_rule_count; ++i)
      r.emplace_back(run().colors.ext_color_rules[i].pattern, run().colors.ext_color_rules[i].color);
    return r;
  }
  fake::FakePlatform p;
};

// The pointer to member lets one table check different settings; expected is the value left after
// narrowing to uint8_t.
struct SettingCase {
  const char* text;
  uint8_t Settings::*field;
  int expected;
};

TEST(ConfigReaderTable, SettingsFollowKeysValuesAndComments) {
  // unsigned long is 32 bits on Windows and 64 on Linux: past 2^32 the
  // low byte differs, as each platform's own strtoul gives it.
  const int past_32_bits = sizeof(unsigned long) == 4 ? 255 : 0;
  const SettingCase cases[] = {
      {"COLOR=0\n", &Settings::color, 0},
      {"color=0\n", &Settings::color, 0},
      {"color =0\n", &Settings::color, 1},  // the space is part of the key
      {"color= 0\n", &Settings::color, 0},
      {"sort=010\n", &Settings::sort, 8},
      {"colordefalt=0x1F\n", &Settings::colordefalt, 31},
      {"colordefalt=0X1f\n", &Settings::colordefalt, 31},
      {"sort=300\n", &Settings::sort, 44},
      {"sort=-1\n", &Settings::sort, 255},
      {"sort=+3\n", &Settings::sort, 3},
      {"sort=  \t7xyz\n", &Settings::sort, 7},
      {"sort=09\n", &Settings::sort, 0},  // octal stops at the 9
      {"pause=abc\n", &Settings::pause, 0},
      {"pause=\n", &Settings::pause, 0},
      {"sort=4294967295\n", &Settings::sort, 255},
      {"sort=4294967296\n", &Settings::sort, past_32_bits},
      {"sort=99999999999999999999999\n", &Settings::sort, 255},  // overflow: all ones
      {"ucase=1 ; upper case\n", &Settings::ucase, 1},
      {"ucase=1;x=0\n", &Settings::ucase, 1},
      {"; ucase=1\n", &Settings::ucase, 0},
      {"sort=2   \n", &Settings::sort, 2},
      {" sort=2\n", &Settings::sort, 1},  // leading spaces stay: no key matches
      {"\tsort=2\n", &Settings::sort, 1},
      {"sort\n", &Settings::sort, 1},  // no '='
      {"sort=2=3\n", &Settings::sort, 2},
      {"so?t=3\n", &Settings::sort, 3},
      {"col*=0\n", &Settings::color, 0},  // the first key in table order that matches
      {"sizeopt=2\n", &Settings::sizeopt, 2},
      {"showshrfiles=1\n", &Settings::showSHRfiles, 1},
      {"colorSHR=0x4F\n", &Settings::colorSHR, 0x4F},
      {"sort=2\nsort=3\n", &Settings::sort, 3},    // later lines win
      {"sort=3", &Settings::sort, 3},              // no line feed at the end
      {"list_mode=1\n", &Settings::list_mode, 0},  // no key for it
      {"batch=1\n", &Settings::batch, 0},
  };
  for (const auto& c : cases) {
    fake::FakePlatform p;
    p.fs.add_file(kIni).content = c.text;
    ASSERT_EQ(read_config(kIni, target()), 0);
    EXPECT_EQ(run().settings.*(c.field), c.expected) << '"' << c.text << '"';
  }
}

TEST(ConfigReaderTable, DefaultsSurviveAFileOfCommentsAndBlanks) {
  fake::FakePlatform p;
  p.fs.add_file(kIni).content = "; only comments\n\n   \n;\nglobal display colors.\n";
  ASSERT_EQ(read_config(kIni, target()), 0);
  const Settings defaults;
  EXPECT_EQ(std::memcmp(&run().settings, &defaults, sizeof defaults), 0);
  EXPECT_EQ(run().colors.ext_rule_count, 0u);
  EXPECT_EQ(run().colors.level_color_count, 0);
}

// Patterns and colours in the order they are stored; an empty list means the line adds no rule.
struct RuleCase {
  const char* text;
  std::vector<std::pair<std::string, int>> rules;
};

TEST(ConfigReaderTable, ExtensionRulesInBothForms) {
  const RuleCase cases[] = {
      {"12:.EXE,.COM", {{".EXE", 12}, {".COM", 12}}},
      {"12:EXE,COM", {{".EXE", 12}, {".COM", 12}}},
      {"0:.EXE", {}},
      {"256:.EXE", {}},  // the low byte is 0
      {"268:.EXE", {{".EXE", 12}}},
      {"0x0C:TXT", {{".TXT", 12}}},
      {"12:.EXE, .COM", {{".EXE", 12}, {". .COM", 12}}},
      {"3:A,,B,", {{".A", 3}, {".", 3}, {".B", 3}, {".", 3}}},
      {"3:.ABCDEFGH,.ABCDEFG", {{".ABCDEFG", 3}}},  // a dotted item of 9 is skipped
      {"3:ABCDEFGH,ABCDEFG", {{".ABCDEFG", 3}}},    // an undotted one of 8 too
      {"5:.*,*", {{".*", 5}, {".*", 5}}},
      {"7:.C=3", {{".C=3", 7}}},  // a ':' makes it the list form
      {".EXE=12", {{".EXE", 12}}},
      {".EXE=0", {{".EXE", 0}}},
      {".EXE=0x10f", {{".EXE", 15}}},
      {".ABCDEFGHIJ=3", {{".ABCDEFG", 3}}},  // cut to its first 8
      {"=4", {}},
      {".EXE", {}},
      {".EXE;=12", {}},
      {".T?T=9 ; comment", {{".T?T", 9}}},
  };
  for (const auto& c : cases) {
    fake::FakePlatform p;
    p.fs.add_file(kIni).content = std::string(c.text) + "\n";
    ASSERT_EQ(read_config(kIni, target()), 0);
    std::vector<std::pair<std::string, int>> got;
    for (uint32_t i = 0; i < run().colors.ext_rule_count; ++i)
      got.emplace_back(run().colors.ext_color_rules[i].pattern, run().colors.ext_color_rules[i].color);
    EXPECT_EQ(got, c.rules) << '"' << c.text << '"';
  }
}

TEST_F(ConfigReader, LevelColorsAndExclusions) {
  ASSERT_EQ(read(":3\n:0x0A\n:\n:300\n!*.tmp\n!readme\n!*.tar.gz\n"), 0);
  ASSERT_EQ(run().colors.level_color_count, 4);
  EXPECT_EQ(run().colors.level_colors[0], 3);
  EXPECT_EQ(run().colors.level_colors[1], 10);
  EXPECT_EQ(run().colors.level_colors[2], 0);
  EXPECT_EQ(run().colors.level_colors[3], 44);
  ASSERT_EQ(run().exclusions.count, 2);
  EXPECT_STREQ(run().exclusions.patterns[0].data(), ".tmp");
  EXPECT_STREQ(run().exclusions.patterns[1].data(), ".tar.gz");
}

TEST_F(ConfigReader, CapacitiesHold) {
  std::string text;
  // Each kind gets more lines than its table holds, and the earliest are kept: .X199 at index 199,
  // and at index 19 the colour 20, since line i gives i + 1.
  for (int i = 0; i < 500; ++i) text += ".X" + std::to_string(i) + "=1\n";
  for (int i = 0; i < 100; ++i) text += ":" + std::to_string(i + 1) + "\n";
  for (int i = 0; i < 50; ++i) text += "!*.e" + std::to_string(i) + "\n";
  ASSERT_EQ(read(text), 0);
  EXPECT_EQ(run().colors.ext_rule_count, kMaxExtRules);
  EXPECT_STREQ(run().colors.ext_color_rules[199].pattern, ".X199");
  EXPECT_EQ(run().colors.level_color_count, kMaxLevelColors);
  EXPECT_EQ(run().colors.level_colors[19], 20);
  EXPECT_EQ(run().exclusions.count, kMaxExclusions);
}

TEST_F(ConfigReader, AListLineStopsAtTheLastRule) {
  std::string text;
  // With 198 rules in place there is room for two more: A and B go in, C and D are dropped, and
  // the next line adds nothing.
  for (int i = 0; i < 198; ++i) text += ".X" + std::to_string(i) + "=1\n";
  text += "4:A,B,C,D\n5:E\n";
  ASSERT_EQ(read(text), 0);
  ASSERT_EQ(run().colors.ext_rule_count, kMaxExtRules);
  EXPECT_STREQ(run().colors.ext_color_rules[198].pattern, ".A");
  EXPECT_STREQ(run().colors.ext_color_rules[199].pattern, ".B");
}

// The ';' with 258 characters and sort=3 with 253 spaces each make exactly 259, so the cuts fall
// just before color=0 and just before a line feed.
TEST_F(ConfigReader, LongLinesAreReadInPiecesOf259) {
  // The comment covers only the first piece; the rest is a line of its own.
  std::string text = ";" + std::string(258, 'x') + "color=0\n";
  // A piece of exactly 259 that ends a line: its line feed is an empty line.
  text += "sort=3" + std::string(253, ' ') + "\n";
  // The run of A fills a whole piece that holds no '=', so it adds no rule and .EXE=12 is read as
  // a separate line.
  text += std::string(259, 'A') + ".EXE=12\n";
  // Makes 386 full pieces and one of 26, none of which sets anything.
  text += std::string(100000, 'z') + "\n";
  ASSERT_EQ(read(text), 0);
  EXPECT_EQ(run().settings.color, 0);
  EXPECT_EQ(run().settings.sort, 3);
  ASSERT_EQ(run().colors.ext_rule_count, 1u);
  EXPECT_STREQ(run().colors.ext_color_rules[0].pattern, ".EXE");
}

TEST_F(ConfigReader, NulAndBinaryBytesEndNothingButTheirPiece) {
  std::string text = "sort=3";
  text += '\0';
  text += "garbage=1\nucase=1\n";
  text += '\0';
  text += "color=0\n";
  text += "\xff\xfe=7\n\x01\x02\x7f\n";
  ASSERT_EQ(read(text), 0);
  EXPECT_EQ(run().settings.sort, 3);
  EXPECT_EQ(run().settings.ucase, 1);
  EXPECT_EQ(run().settings.color, 1);  // behind a NUL at the start of its line

  std::mt19937 gen(62);
  std::string noise;
  for (int i = 0; i < 200000; ++i) noise += static_cast<char>(gen() & 0xFF);
  p.fs.add_file("C:\\WORK\\noise.ini").content = noise;
  ASSERT_EQ(read_config("C:\\WORK\\noise.ini", target()), 0);
  EXPECT_LE(run().colors.ext_rule_count, kMaxExtRules);
  EXPECT_LE(run().colors.level_color_count, kMaxLevelColors);
  EXPECT_LE(run().exclusions.count, kMaxExclusions);
}

TEST_F(ConfigReader, OpenFailuresReturnTheErrorNumber) {
  EXPECT_EQ(read_config("C:\\WORK\\missing.ini", target()), ENOENT);
  p.fs.add_dir("C:\\WORK\\dir.ini");
  EXPECT_NE(read_config("C:\\WORK\\dir.ini", target()), 0);
  EXPECT_EQ(read(""), 0);  // an empty file is a file
}

}  // namespace
}  // namespace kova
