// Help, about and banner screens, run as the whole program on the fakes.
#include "control/screens.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/driver.h"
#include "core/run_state.h"
#include "fake/fake_platform.h"
#include "unit/console/run_console.h"

namespace kova {
namespace {

// 24 characters with the blank at each end; the column checks below depend on that length.
constexpr const char* kBanner = " KOVA.EXE, Version 2.62 ";

// A final line end adds no empty element, so the size is the number of lines written, and a last
// line without a line end still counts.
std::vector<std::string> split_lines(const std::string& s) {
  std::vector<std::string> out;
  std::string line;
  std::istringstream in(s);
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// The 50 lines are the banner and the 49 entries of help_lines, whose first entry is the single
// blank seen at index 1.
TEST(Screens, HelpIsFortyNineLinesAfterTheBanner) {
  fake::FakePlatform p;
  ASSERT_EQ(p.run({"kova", "-?"}), 0);
  const auto lines = split_lines(p.services.out);
  // Must be an ASSERT: the checks below index up to 49 and would read past the end of a shorter
  // vector.
  ASSERT_EQ(lines.size(), 50u);
  EXPECT_EQ(lines[0], kBanner) << "no console: the banner at column 0";
  EXPECT_EQ(lines[1], " ");
  EXPECT_EQ(lines[2], "USAGE:  KOVA <filespecs> -options or /options !<exclusions>");
  EXPECT_EQ(lines[29], "   -l *     Toggle long-filename enable flag (removed in V2.62)");
  EXPECT_EQ(lines[46], "   ]\"string\"  specifies a string AFTER  each filename (Batch mode)");
  EXPECT_EQ(lines[48], "NOTE: items with a * after the flag are TOGGLES");
  EXPECT_EQ(lines[49], " ");
  // The table ends with a null pointer, which is not counted.
  size_t n = 0;
  while (help_lines[n] != nullptr) ++n;
  EXPECT_EQ(n, 49u);
}

// With -v the output is the banner and 13 lines, 14 in all. With -? added it is 50 and not 63, so
// the help replaces the about text instead of following it.
TEST(Screens, AboutIsThirteenLinesAndHelpWinsOverIt) {
  size_t n = 0;
  while (about_lines[n] != nullptr) ++n;
  EXPECT_EQ(n, 13u);
  fake::FakePlatform p;
  ASSERT_EQ(p.run({"kova", "-v"}), 0);
  EXPECT_EQ(split_lines(p.services.out).size(), 14u);
  fake::FakePlatform q;
  ASSERT_EQ(q.run({"kova", "-v", "-?"}), 0);
  EXPECT_EQ(split_lines(q.services.out).size(), 50u);
  EXPECT_EQ(q.services.out.find("KOVA 2.62 - "), std::string::npos);
}

TEST(Screens, BatchModeHasNoBannerButStillTheHelp) {
  fake::FakePlatform p;
  ASSERT_EQ(p.run({"kova", "-b", "-?"}), 0);
  // rfind with position 0 only tries a match at the start, so this is a "starts with" check: the
  // first line is the help's own blank one, with no banner before it.
  EXPECT_EQ(p.services.out.rfind(" \nUSAGE:", 0), 0u);
  EXPECT_EQ(split_lines(p.services.out).size(), 49u);
}

// Centring is done for 80 columns whatever the window's width: (80 - 24) / 2 = 28, also in this
// window of 100.
TEST(Screens, BannerIsCentredAtColumn28InTheLogoColorOfTheConsole) {
  fake::FakePlatform p;
  p.console.attach(100, 30);
  p.console.set_cursor(platform::Coord{0, 3});
  ASSERT_EQ(p.run({"kova", "-v", "-c"}), 0);  // no clearing: the banner stands on the cursor's row
  const std::string row = p.console.row_text(3);
  EXPECT_EQ(row.find(kBanner), 28u);
  EXPECT_EQ(row.substr(0, 28), std::string(28, ' '));
  // Columns 28 to 51 are the 24 characters of the banner, its outer blanks included.
  for (int c = 28; c < 52; ++c) EXPECT_EQ(p.console.cell(c, 3).attr, 19) << c;
  EXPECT_EQ(p.console.title, kBanner);
  EXPECT_EQ(p.console.row_text(5).substr(0, 12), "KOVA 2.62 - ");
  EXPECT_EQ(p.console.cell(0, 5).attr, run().settings.colordefalt);
  EXPECT_EQ(p.console.attr_now, 7) << "the start attribute back at exit";
}

// The short banner has no line end of its own, so the help's blank first line completes row 0 and
// USAGE stands on row 1, not row 2 as it would after the full banner.
TEST(Screens, ShortBannerStartsTheLineAndTheOutputFollowsOnIt) {
  fake::FakePlatform p;
  p.console.attach(100, 30);
  ASSERT_EQ(p.run({"kova", "-m", "-?"}), 0);
  EXPECT_EQ(p.console.row_text(0).rfind(" KOVA 2.62  ", 0), 0u) << p.console.row_text(0);
  EXPECT_EQ(p.console.row_text(1).rfind("USAGE:", 0), 0u);
}

TEST(Screens, ClearingNeedsTheSettingAndAConsole) {
  {
    fake::FakePlatform p;
    p.console.attach(80, 60);
    p.console.set_cursor(platform::Coord{0, 40});
    p.console.write("old text");
    ASSERT_EQ(p.run({"kova", "-v"}), 0);
    EXPECT_EQ(p.console.row_text(0).find(kBanner), 28u) << "cleared: the banner on the top row";
    EXPECT_EQ(p.console.row_text(40).find("old text"), std::string::npos);
  }
  {
    fake::FakePlatform p;
    p.console.attach(80, 60);
    p.console.set_cursor(platform::Coord{0, 40});
    p.console.write("old text");
    // The cursor goes one row below the old text, so that the banner, which starts on the cursor's
    // row when nothing is cleared, cannot overwrite what the next check looks for.
    p.console.set_cursor(platform::Coord{0, 41});
    ASSERT_EQ(p.run({"kova", "-v", "-c"}), 0);
    EXPECT_EQ(p.console.row_text(40).find("old text"), 0u);
    EXPECT_EQ(p.console.row_text(41).find(kBanner), 28u);
  }
  {
    fake::FakePlatform p;  // plain mode on a console still clears it
    p.console.attach(80, 25);
    p.console.write("old text");
    ASSERT_EQ(p.run({"kova", "-v", "-k"}), 0);
    EXPECT_EQ(p.console.row_text(0).find("old text"), std::string::npos);
    EXPECT_EQ(p.services.out.rfind(std::string(kBanner) + "\n", 0), 0u) << "plain: column 0";
    // Stops the test here if no attribute was set, since front() on an empty vector is undefined.
    ASSERT_FALSE(p.console.attributes_set.empty());
    EXPECT_EQ(p.console.attributes_set.front(), run().settings.colordefalt)
        << "the plain text takes the default colour";
    EXPECT_EQ(p.console.attr_now, 7);
  }
  {
    fake::FakePlatform p;  // redirected: nothing cleared
    ASSERT_EQ(p.run({"kova", "-v"}), 0);
    EXPECT_EQ(p.console.fills, 0);
  }
}

// Plain output repeats the banner above each tree report: on a console the
// first report must still stand above the second, so a run of two reports
// fills the screen no more often than a run of one.
TEST(Screens, TheScreenIsClearedOncePerRun) {
  // Returns how often the console was filled in one run. Both directories exist in either run, so
  // only the arguments differ.
  const auto fills = [](std::vector<std::string> args) {
    fake::FakePlatform p;
    p.console.attach(80, 60);
    p.fs.add_file("C:\\A\\a.c", 10);
    p.fs.add_file("C:\\B\\b.c", 20);
    EXPECT_EQ(p.run(args), 0);
    // Six arguments means C:\B was named too. Checking that its report appears keeps the
    // comparison below from passing just because the second report was never written.
    EXPECT_EQ(p.services.out.find("Directory of C:\\B\\") != std::string::npos, args.size() == 6);
    return p.console.fills;
  };
  const int one = fills({"kova", "-p", "-d", "-k", "C:\\A"});
  // Without this, a run that never clears would give 0 and 0 and pass the equality below.
  EXPECT_GT(one, 0) << "the first banner clears";
  EXPECT_EQ(fills({"kova", "-p", "-d", "-k", "C:\\A", "C:\\B"}), one);
}

// In 20 rows the pause comes after 19 line ends and then after 18 more, at 37; the next would be
// at 55, beyond the 50 lines. The first two codes are one arrow key, so three codes answer two
// pauses.
TEST(Screens, HelpPausesInAShortWindowAndEscapeEndsIt) {
  fake::FakePlatform p;
  p.console.attach(100, 20);
  p.console.keys = {0xE0, 0x48, 27};
  ASSERT_EQ(p.run({"kova", "-?"}), 0);
  EXPECT_EQ(p.console.keys_read, 3) << "two pauses: an arrow key, then ESC";
  EXPECT_NE(p.console.row_text(19).find("Press any key to continue (or ESC to exit)"), std::string::npos);
  EXPECT_EQ(p.console.attr_now, 7);
}

struct NoColorCase {
  const char* value;  // nullptr: not set
  std::vector<std::string> args;
  int color;
  // Defaults to null, so that rows which don't care about TERM can leave it out.
  const char* term = nullptr;
};

TEST(Screens, NoColorStartsColorModeOffAndTheOptionStillToggles) {
  const NoColorCase cases[] = {
      {nullptr, {"kova", "-v"}, 1},
      {"1", {"kova", "-v"}, 0},
      {"", {"kova", "-v"}, 1},  // empty: as if not set
      {"yes", {"kova", "-v", "-k"}, 1},
      {nullptr, {"kova", "-v"}, 0, "dumb"},  // a dumb terminal shows sequences as text
      {nullptr, {"kova", "-v"}, 1, "xterm"},
      {nullptr, {"kova", "-v", "-k"}, 1, "dumb"},
  };
  for (const auto& c : cases) {
    fake::FakePlatform p;
    p.console.attach(80, 40);
    // A null value leaves the variable out of the environment, while "" puts it there empty; the
    // table has a row for each.
    if (c.value != nullptr) p.services.env["NO_COLOR"] = c.value;
    if (c.term != nullptr) p.services.env["TERM"] = c.term;
    ASSERT_EQ(p.run(c.args), 0);
    // The option toggles the starting value: "yes" starts colour at 0 and -k brings it to 1.
    EXPECT_EQ(run().settings.color, c.color) << (c.value ? c.value : "(unset)");
    if (c.color == 0) {
      EXPECT_EQ(p.services.out.rfind(kBanner, 0), 0u);
      // Plain mode chosen by the environment leaves the start attribute 7 alone, unlike plain mode
      // chosen by -k, which sets the default colour.
      for (uint16_t a : p.console.attributes_set) EXPECT_EQ(a, 7) << "no colour for the plain text either";
    }
  }
}

}  // namespace
}  // namespace kova
