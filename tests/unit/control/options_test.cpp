/*
 * Checks how option tokens become settings, in two stages. Tokens go in singly through
 * parse_option_token, or as an argument array through parse_command_line, and finalize_options
 * then derives the values that depend on several options, such as the column count. Most tests
 * read the outcome from the shared state behind run(), so a new fake::FakePlatform has to come
 * before the tokens: many options are toggles, and the expected values hold only from the default
 * settings. Errors that end the run arrive as an ExitRequest exception, which exit_status turns
 * into a number.
 */
#include "control/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "control/exit.h"
#include "control/filespecs.h"
#include "core/run_state.h"
#include "fake/fake_platform.h"
#include "listing/exclusions.h"

namespace kova {
namespace {

// Feeds the tokens in order into the state of the run and stops there; a test that needs the
// derived values calls finalize_options itself.
void parse_all(const std::vector<std::string>& tokens) {
  for (const auto& t : tokens) parse_option_token(t.c_str());
}

// The parser writes what it is given and nothing else: a target of plain
// values, the run's own state untouched.
TEST(OptionParser, FillsTheTargetItIsGiven) {
  fake::FakePlatform p;
  Settings settings;
  int32_t columns = 0;
  LineDrawing lines;
  int32_t level_limit = 0;
  ExclusionList exclusions;
  std::string prefix;
  std::string suffix;
  FilespecState specs;
  // The target refers to the local variables, so parsing through it changes them although it is
  // const itself. The initializer goes by position and has to keep the member order of
  // OptionTarget.
  const OptionTarget into{settings, columns, lines, level_limit, exclusions, prefix, suffix, specs};
  // A copy and not a reference: a reference would follow a stray write to the run's settings and
  // the comparison at the end could not fail.
  const Settings before = run().settings;
  for (const char* t : {"-1", "-b", "-,", "!*.bak", "[cp ", "]x", "*.c"}) parse_option_token(t, into);
  // The second argument says that output is redirected, and that is what turns the colour off
  // here; finalize_options also sets columns to 1 from the format chosen by -1.
  finalize_options(into, true);
  EXPECT_EQ(format_code(settings), FormatCode::kOne);
  EXPECT_EQ(settings.batch, 1);
  EXPECT_EQ(level_limit, 1);
  EXPECT_EQ(columns, 1);
  EXPECT_EQ(exclusions.count, 1u);
  EXPECT_EQ(prefix, "cp ");
  EXPECT_EQ(suffix, "x");
  EXPECT_EQ(specs.filespec_count, 1u);
  EXPECT_EQ(settings.color, 0);  // redirected
  EXPECT_EQ(run().settings.batch, before.batch);
  EXPECT_EQ(run().specs.filespec_count, 0u);
}

// One row of the letter table. The predicate reads run() when it is called, so it must be called
// after the tokens have been parsed.
struct LetterCase {
  std::vector<std::string> tokens;
  std::function<bool()> holds;
  const char* what;
};

TEST(OptionLetters, TwoCharacterFormsAndToggles) {
  // S and o take the character after them as their value, even one that is no digit: in -Sr the r
  // is used up and reverse stays 0, while in -S2r the value is 2 and r toggles reverse to 1. The d
  // letter takes only its own digits, so -dr still reverses, and the 2 of -d2 is not read as the
  // two-column option. Doubling i counts only within one token: -ii gives 2, but -i twice gives 1.
  // Commas add up across tokens.
  const LetterCase cases[] = {
      {{"-S"}, [] { return run().settings.sizeopt == 0; }, "-S alone sets 0"},
      {{"-S2"}, [] { return run().settings.sizeopt == 2; }, "-S2"},
      {{"-S1"}, [] { return run().settings.sizeopt == 1; }, "-S1"},
      {{"-Sr"}, [] { return run().settings.sizeopt == 0 && run().settings.reverse == 0; }, "-Sr: r consumed by S"},
      {{"-S2r"},
       [] { return run().settings.sizeopt == 2 && run().settings.reverse == 1; },
       "-S2r: r is a letter again"},
      {{"-o"}, [] { return run().settings.fdate_option == 0; }, "-o alone"},
      {{"-o2"}, [] { return run().settings.fdate_option == 2; }, "-o2"},
      {{"-o1r"}, [] { return run().settings.fdate_option == 1 && run().settings.reverse == 1; }, "-o1r"},
      {{"-or"}, [] { return run().settings.fdate_option == 0 && run().settings.reverse == 0; }, "-or: r consumed"},
      {{"-a1"}, [] { return run().settings.show_all == 1 && run().settings.long_attr == 1; }, "-a1 with show_all on"},
      {{"-a", "-a1"}, [] { return run().settings.show_all == 1 && run().settings.long_attr == 1; }, "-a then -a1"},
      {{"-a"}, [] { return run().settings.show_all == 0 && run().settings.long_attr == 0; }, "-a toggles only"},
      {{"-a", "-a"}, [] { return run().settings.show_all == 1; }, "-a twice"},
      {{"-d2"}, [] { return run().settings.list_mode == 4 && run().settings.format == 2; }, "-d2 keeps format"},
      {{"-6", "-d3"}, [] { return run().settings.list_mode == 5 && run().settings.format == 3; }, "-d3 keeps format"},
      {{"-dr"}, [] { return run().settings.list_mode == 1 && run().settings.reverse == 1; }, "-dr"},
      {{"-d"}, [] { return run().settings.list_mode == 1; }, "-d"},
      {{"-ii"}, [] { return run().settings.drive_summary == 2; }, "-ii"},
      {{"-i", "-i"}, [] { return run().settings.drive_summary == 1; }, "-i twice"},
      {{"-iii"}, [] { return run().settings.drive_summary == 1; }, "-iii: ii then i"},
      {{"-,,,"}, [] { return run().level_limit == 3 && run().settings.level_limit_on == 1; }, "-,,,"},
      {{"-,", "-,", "-,"}, [] { return run().level_limit == 3 && run().settings.level_limit_on == 1; }, "three -,"},
      {{"-A", "-5", "-l", "-0", "-7", "-8", "-9", "-Z", "/~", "-", "/"},
       [] {
         // Compares the whole object with a default one, so a change to a setting that no row of
         // this table names would show up too.
         Settings d;
         return std::memcmp(&run().settings, &d, sizeof d) == 0;
       },
       "letters outside the table change nothing"},
      {{"-c", "-c"}, [] { return run().settings.clear == 1; }, "-c twice"},
      {{"-cpr"},
       [] { return run().settings.clear == 0 && run().settings.pause == 0 && run().settings.reverse == 1; },
       "-cpr"},
      {{"/cpr"},
       [] { return run().settings.clear == 0 && run().settings.pause == 0 && run().settings.reverse == 1; },
       "/cpr"},
      {{"-c\rp"}, [] { return run().settings.clear == 0 && run().settings.pause == 1; }, "CR ends the group"},
      {{"-1"}, [] { return run().settings.format == 0; }, "-1"},
      {{"-2"}, [] { return run().settings.format == 1; }, "-2"},
      {{"-3"}, [] { return run().settings.format == 5; }, "-3"},
      {{"-4"}, [] { return run().settings.format == 2; }, "-4"},
      {{"-6"}, [] { return run().settings.format == 3; }, "-6"},
      {{"-e"}, [] { return run().settings.sort == 0; }, "-e"},
      {{"-s", "-n"}, [] { return run().settings.sort == 1; }, "-n"},
      {{"-s"}, [] { return run().settings.sort == 2; }, "-s"},
      {{"-t"}, [] { return run().settings.sort == 3; }, "-t"},
      {{"-z"}, [] { return run().settings.sort == 4; }, "-z"},
      {{"-f"}, [] { return run().settings.list_mode == 2; }, "-f"},
      {{"-bgjkmpquvwx?h"},
       [] {
         // The value 3 for horz is two switches in one number: h toggles 1 and q toggles 2. Both
         // are still set here because finalize_options has not run; after it, -qh leaves 2.
         return run().settings.batch == 1 && run().settings.dir_first == 0 && run().settings.low_ascii == 1 &&
                run().settings.color == 0 && run().settings.minimize == 1 && run().settings.pause == 0 &&
                run().settings.horz == 3 && run().settings.ucase == 1 && run().settings.show_about == 1 &&
                run().settings.showSHRfiles == 1 && run().settings.exec_only == 1 && run().settings.show_help == 1;
       },
       "every toggle letter"},
  };
  for (const auto& c : cases) {
    // Built anew for each row, since toggles left over from the row before would turn the expected
    // values around.
    fake::FakePlatform p;
    parse_all(c.tokens);
    EXPECT_TRUE(c.holds()) << c.what;
  }
}

TEST(OptionTokens, ExclusionsBatchTextsAndFilespecs) {
  fake::FakePlatform p;
  p.fs.add_file("C:\\WORK\\x.txt");
  // Four exclusions are given but three are kept: !readme has no extension and adds nothing. The
  // leading star is dropped, .tar.gz stays whole, and .markdown, nine characters with its dot, is
  // cut to eight.
  parse_all({"!*.bak", "!readme", "!*.tar.gz", "!.markdown", "[copy ", "]", "x.txt"});
  ASSERT_EQ(run().exclusions.count, 3);
  EXPECT_STREQ(run().exclusions.patterns[0].data(), ".bak");
  EXPECT_STREQ(run().exclusions.patterns[1].data(), ".tar.gz");
  EXPECT_STREQ(run().exclusions.patterns[2].data(), ".markdow");
  EXPECT_EQ(run().batch_prefix, "copy ");
  EXPECT_EQ(run().batch_suffix, "");
  ASSERT_EQ(run().specs.filespec_count, 1u);
  EXPECT_EQ(run().specs.filespec_list[0], "C:\\WORK\\x.txt");

  // A later bracket token replaces the text of an earlier one, so the closing ] decides the suffix
  // and the lone [ wipes out the "copy " set above.
  parse_all({"[", "]\"", "]"});
  EXPECT_EQ(run().batch_prefix, "") << "a lone [ sets an empty prefix";
  EXPECT_EQ(run().batch_suffix, "");
}

TEST(OptionTokens, TwentyExclusionsAtMost) {
  fake::FakePlatform p;
  // The extensions run from .0 to .24. The first twenty are kept, so the last slot holds .19, and
  // the five after them are dropped without ending the run.
  for (int i = 0; i < 25; ++i) parse_option_token(("!." + std::to_string(i)).c_str());
  EXPECT_EQ(run().exclusions.count, 20);
  EXPECT_STREQ(run().exclusions.patterns[19].data(), ".19");
}

// Runs fn and returns the exit status it ended with, or -1.
int exit_status(const std::function<void()>& fn) {
  // Only ExitRequest is caught, so any other exception still fails the test. The -1 stands for a
  // normal return and cannot be confused with the status 2 of a usage error.
  try {
    fn();
  } catch (const ExitRequest& e) {
    return exit_code(e.status);
  }
  return -1;
}

TEST(OptionTokens, LimitsOfTheTextBuffers) {
  {
    fake::FakePlatform p;
    // The limit counts the text behind the bracket: a token of 40 characters carries 39 and fits,
    // one more ends the run with 2.
    const std::string ok39(39, 'p');
    parse_option_token(("[" + ok39).c_str());
    parse_option_token(("]" + ok39).c_str());
    EXPECT_EQ(run().batch_prefix, ok39);
    EXPECT_EQ(run().batch_suffix, ok39);
    EXPECT_EQ(exit_status([] { parse_option_token(("[" + std::string(40, 'p')).c_str()); }), 2);
    EXPECT_EQ(p.services.err, "Batch prefix too long (at most 39 characters)\n");
  }
  {
    fake::FakePlatform p;
    EXPECT_EQ(exit_status([] { parse_option_token(("]" + std::string(40, 's')).c_str()); }), 2);
    EXPECT_EQ(p.services.err, "Batch suffix too long (at most 39 characters)\n");
  }
  {
    fake::FakePlatform p;
    // 1023 characters fit the token buffer; the pattern then fails only as a path.
    EXPECT_EQ(exit_status([] { parse_option_token(("*" + std::string(1022, 'a')).c_str()); }), 2);
    // Only the end of the message is looked for, because the path comes before it.
    EXPECT_NE(p.services.err.find(": Invalid drive or path specified\n"), std::string::npos);
  }
  {
    fake::FakePlatform p;
    // One character past the longest token that fits, so this fails on its length before it is
    // treated as a path.
    EXPECT_EQ(exit_status([] { parse_option_token(std::string(1024, 'a').c_str()); }), 2);
    EXPECT_EQ(p.services.err, "Filespec too long (at most 1023 characters)\n");
  }
  {
    fake::FakePlatform p;
    // Without a dot the token is no extension: it is passed over and the call returns normally.
    // The next one has a dot and is one character longer, 1024 behind the exclamation mark, and
    // ends the run with 2. Neither leaves a pattern behind.
    EXPECT_EQ(exit_status([] { parse_option_token(("!" + std::string(1023, 'a')).c_str()); }), -1);
    EXPECT_EQ(exit_status([] { parse_option_token(("!." + std::string(1023, 'a')).c_str()); }), 2);
    EXPECT_EQ(run().exclusions.count, 0);
  }
}

// Slot 0 holds the environment value as one string and is split at its spaces into -s, sub and -r.
// The other slots are arguments already split by the system.
TEST(CommandLine, EnvironmentValueSplitsAtEverySpace) {
  fake::FakePlatform p;
  p.fs.add_dir("C:\\WORK\\sub");
  std::string env = "-s sub -r";
  std::string arg = "-r";
  char* args[] = {env.data(), arg.data()};
  // Starting at 0 includes the environment value; a caller without one starts at 1, and slot 0 is
  // then left alone.
  parse_command_line(0, 2, args);
  EXPECT_EQ(run().settings.sort, 2);
  EXPECT_EQ(run().settings.reverse, 0) << "-r in the value and again on the command line cancel out";
  ASSERT_EQ(run().specs.filespec_count, 1u);
  EXPECT_EQ(run().specs.filespec_list[0], "C:\\WORK\\sub\\*");
}

TEST(CommandLine, EmptyPiecesOfTheEnvironmentValueArePassedOver) {
  // Empty pieces used to become empty filespecs: the current folder listed
  // as well on one build, "Invalid drive or path specified" on the other.
  for (const std::string value : {"-s ", " -s", "-s  -r", "  -s   -r  ", " "}) {
    SCOPED_TRACE("[" + value + "]");
    fake::FakePlatform p;
    std::string env = value;
    char* args[] = {env.data()};
    EXPECT_EQ(exit_status([&] { parse_command_line(0, 1, args); }), -1);
    // The value of a single space holds no option, so sort keeps its default of 1; the other
    // values all contain -s, which makes it 2.
    EXPECT_EQ(run().settings.sort, value == " " ? 1 : 2);
    EXPECT_EQ(run().settings.reverse, value.find("-r") != std::string::npos ? 1 : 0);
    EXPECT_EQ(run().specs.filespec_count, 0u);
    EXPECT_EQ(p.services.out + p.services.err, "");
  }
}

TEST(CommandLine, SlotZeroIsSkippedWithoutEnvironmentValue) {
  fake::FakePlatform p;
  std::string prog = "-s";
  std::string arg = "-t";
  char* args[] = {prog.data(), arg.data()};
  parse_command_line(1, 2, args);
  EXPECT_EQ(run().settings.sort, 3);
  EXPECT_EQ(run().specs.filespec_count, 0u);
}

// Expected values after finalize_options. The four bytes are filled by position in the order sort,
// reverse, horz, format.
struct FinalCase {
  std::vector<std::string> tokens;
  int columns;
  uint8_t sort, reverse, horz, format;
};

TEST(FinalizeOptions, ColumnsFromFormatAndGroupedMode) {
  // The column count comes from the format code, which is not the count itself: codes 0, 1, 5, 2
  // and 3 give 1, 2, 3, 4 and 6 columns. Grouped mode, -q, forces one column and resets sort and
  // reverse to 0, so -6 -q -s -r ends with 1, 0, 0, 2 and still format 3. A second -q cancels the
  // first. With -d and -d2 the count is 0, whereas -6 -d3 keeps its six columns.
  const FinalCase cases[] = {
      {{}, 4, 1, 0, 0, 2},           {{"-1"}, 1, 1, 0, 0, 0},  {{"-2"}, 2, 1, 0, 0, 1},
      {{"-3"}, 3, 1, 0, 0, 5},       {{"-6"}, 6, 1, 0, 0, 3},  {{"-6", "-q", "-s", "-r"}, 1, 0, 0, 2, 3},
      {{"-q", "-q"}, 4, 1, 0, 0, 2}, {{"-qh"}, 1, 0, 0, 2, 2}, {{"-h"}, 4, 1, 0, 1, 2},
      {{"-d"}, 0, 1, 0, 0, 2},       {{"-d2"}, 0, 1, 0, 0, 2}, {{"-6", "-d3"}, 6, 1, 0, 0, 3},
  };
  for (const auto& c : cases) {
    fake::FakePlatform p;
    parse_all(c.tokens);
    finalize_options();
    const std::string what = c.tokens.empty() ? "(none)" : c.tokens[0] + "...";
    EXPECT_EQ(run().columns, c.columns) << what;
    EXPECT_EQ(run().settings.sort, c.sort) << what;
    EXPECT_EQ(run().settings.reverse, c.reverse) << what;
    EXPECT_EQ(run().settings.horz, c.horz) << what;
    EXPECT_EQ(run().settings.format, c.format) << what;
  }
  {
    fake::FakePlatform p;
    // Code 4 is turned into 2, the code that -4 sets, so later code meets a single value for four
    // columns. A code out of range, such as 9, falls back to 2 as well.
    run().settings.format = 4;  // from a configuration file
    finalize_options();
    EXPECT_EQ(run().columns, 4);
    EXPECT_EQ(run().settings.format, 2);
    run().settings.format = 9;
    finalize_options();
    EXPECT_EQ(run().settings.format, 2);
  }
}

TEST(FinalizeOptions, LineDrawingSetAndColorOffWhenRedirected) {
  fake::FakePlatform p;  // no console attached: standard output is a file
  p.run({"kova", "-b"});
  EXPECT_EQ(run().settings.color, 0);
  // The cast matters because these values are above 127: where char is signed the field holds a
  // negative number, which would never equal a plain 205.
  EXPECT_EQ(run().line_drawing.frame_hline, static_cast<char>(205));
  EXPECT_EQ(run().line_drawing.frame_vline, static_cast<char>(179));
  EXPECT_EQ(run().line_drawing.frame_top_tee, static_cast<char>(209));
  EXPECT_EQ(run().line_drawing.frame_bottom_tee, static_cast<char>(207));
  EXPECT_EQ(run().line_drawing.frame_cross, static_cast<char>(216));

  fake::FakePlatform q;
  // With -j the frame is drawn in ASCII, where one plus sign serves for both tees and the
  // crossing.
  q.run({"kova", "-b", "-j"});
  EXPECT_EQ(run().line_drawing.frame_hline, '=');
  EXPECT_EQ(run().line_drawing.frame_vline, '|');
  EXPECT_EQ(run().line_drawing.frame_top_tee, '+');
  EXPECT_EQ(run().line_drawing.frame_bottom_tee, '+');
  EXPECT_EQ(run().line_drawing.frame_cross, '+');
}

TEST(FinalizeOptions, ColorStaysOnAConsole) {
  fake::FakePlatform p;
  // The console has to be attached before the run, because the colour is decided while the run
  // finalizes its options.
  p.console.attach(80, 25);
  p.run({"kova", "-b"});
  EXPECT_EQ(run().settings.color, 1);
}

TEST(FinalizeOptions, ExecutablePatternsUnlessTree) {
  {
    fake::FakePlatform p;
    // No filespec is given, so -x supplies four of its own. They are placed in the current
    // directory and stay in this order, unsorted, at this stage.
    parse_all({"-x"});
    finalize_options();
    ASSERT_EQ(run().specs.filespec_count, 4u);
    EXPECT_EQ(run().specs.filespec_list[0], "C:\\WORK\\*.exe");
    EXPECT_EQ(run().specs.filespec_list[1], "C:\\WORK\\*.com");
    EXPECT_EQ(run().specs.filespec_list[2], "C:\\WORK\\*.bat");
    EXPECT_EQ(run().specs.filespec_list[3], "C:\\WORK\\*.btm");
  }
  {
    fake::FakePlatform p;
    // A tree listing takes no file patterns, so finalize_options adds none and clears both
    // exec_only and minimize again, although -x and -m had set them.
    parse_all({"-x", "-d", "-m"});
    finalize_options();
    EXPECT_EQ(run().specs.filespec_count, 0u);
    EXPECT_EQ(run().settings.exec_only, 0);
    EXPECT_EQ(run().settings.minimize, 0);
  }
  {
    fake::FakePlatform p;
    parse_all({"-m", "-i"});
    finalize_options();
    EXPECT_EQ(run().settings.minimize, 0) << "the drive summary is never minimized";
  }
}

// Clearing is on by default and -c is a toggle: once in the environment switches it to 0, and once
// more on the command line brings it back to 1. The two sources are parsed one after the other
// into the same settings.
TEST(FinalizeOptions, EnvironmentClearToggleHoldsUnlessCommandLineUndoesIt) {
  {
    fake::FakePlatform p;
    p.services.env["kova"] = "-c -b";
    p.run({"C:\\BIN\\kova.exe"});
    EXPECT_EQ(run().settings.clear, 0);
  }
  {
    fake::FakePlatform p;
    p.services.env["kova"] = "-c -b";
    p.run({"C:\\BIN\\kova.exe", "-c"});
    EXPECT_EQ(run().settings.clear, 1);
  }
}

}  // namespace
}  // namespace kova
