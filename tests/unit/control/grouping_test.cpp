// Directory groups, duplicate filespecs and the batch lines of the driver.
#include <gtest/gtest.h>

#include <string>

#include "control/filespecs.h"
#include "core/run_state.h"
#include "fake/fake_platform.h"
#include "platform/errors.h"

namespace kova {
namespace {

// Fixture whose disk has two text files, an extensionless readme and a folder sub under C:\WORK.
// The tests name files relatively, so C:\WORK has to be the current directory of the fake platform
// for their patterns to find anything.
class Grouping : public ::testing::Test {
 protected:
  void SetUp() override {
    p.fs.add_file("C:\\WORK\\b.txt");
    p.fs.add_file("C:\\WORK\\a.txt");
    p.fs.add_file("C:\\WORK\\readme");
    p.fs.add_file("C:\\WORK\\sub\\x.c");
    p.fs.add_file("C:\\WORK\\sub\\y.txt");
    p.fs.add_dir("C:\\BIN");  // the configuration file goes beside the program
  }
  // Puts the program path and -b in front of the given arguments, so the output is plain lines,
  // and expects exit status 0 before returning what was written.
  std::string run(std::vector<std::string> args) {
    args.insert(args.begin(), {"C:\\BIN\\kova.exe", "-b"});
    EXPECT_EQ(p.run(args), 0);
    return p.services.out;
  }
  fake::FakePlatform p;
};

// Folders come before files, which is why sub leads although a.txt is the smaller name.
TEST_F(Grouping, NoFilespecListsTheCurrentDirectory) { EXPECT_EQ(run({}), "sub\na.txt\nb.txt\nreadme\n"); }

// Groups follow the sorted filespecs and not the typing order: C:\WORK\*.txt sorts before
// C:\WORK\sub\*, so sub comes second although it was typed first.
TEST_F(Grouping, TwoDirectoriesGiveTwoGroupsOneBlankLineApart) {
  EXPECT_EQ(run({"sub", "*.txt"}), "a.txt\nb.txt\n\nx.c\ny.txt\n");
}

TEST_F(Grouping, OneDirectoryIsOneSortedGroup) { EXPECT_EQ(run({"readme", "*.txt"}), "a.txt\nb.txt\nreadme\n"); }

TEST_F(Grouping, StarDotStarSwallowsStarDotTxt) {
  EXPECT_EQ(run({"*.*", "*.txt"}), "sub\na.txt\nb.txt\nreadme\n");
  EXPECT_EQ(kova::run().specs.filespec_count, 1u);
}

// The opposite of *.*: a lone star does not absorb *.txt, so two filespecs remain and a.txt and
// b.txt are found once by each.
TEST_F(Grouping, LoneStarKeepsStarDotTxt) {
  EXPECT_EQ(run({"*", "*.txt"}), "sub\na.txt\na.txt\nb.txt\nb.txt\nreadme\n");
  EXPECT_EQ(kova::run().specs.filespec_count, 2u);
}

// Upper case sorts before lower case in byte order, but patterns match without regard to case, so
// *.TXT absorbs both *.txt and a.txt.
TEST_F(Grouping, SameFilespecTwiceIsListedOnce) {
  EXPECT_EQ(run({"*.txt", "*.TXT", "a.txt"}), "a.txt\nb.txt\n");
  EXPECT_EQ(kova::run().specs.filespec_count, 1u) << "*.TXT sorts first and swallows the rest";
}

TEST_F(Grouping, DroppingGoesOnWithTheEntryThatMovedUp) {
  // Sorted: *, *.TXT, *.txt, a.txt. The lone star matches no pattern with an
  // extension; *.TXT swallows *.txt and then a.txt, which moved into its place.
  EXPECT_EQ(run({"*.txt", "*.TXT", "a.txt", "*"}), "sub\na.txt\na.txt\nb.txt\nb.txt\nreadme\n");
  EXPECT_EQ(kova::run().specs.filespec_count, 2u);
}

// Only neighbouring filespecs of one directory join into a group; here sub stands between the two
// filespecs of C:\WORK and keeps them apart.
TEST_F(Grouping, SortedApartSameDirectoryFormsTwoGroups) {
  // Byte order puts C:\WORK\sub\* between C:\WORK\a* and C:\WORK\z*.
  p.fs.add_file("C:\\WORK\\zed");
  EXPECT_EQ(run({"z*", "sub", "a*"}), "a.txt\n\nx.c\ny.txt\n\nzed\n");
}

TEST_F(Grouping, PrefixAndSuffixAroundEachName) {
  EXPECT_EQ(run({"[copy ", "]", "*.txt"}), "copy a.txt\ncopy b.txt\n");
}

TEST_F(Grouping, PrefixSuffixQuotedForAScript) {
  EXPECT_EQ(run({"[del \"", "]\" /q", "*.txt"}), "del \"a.txt\" /q\ndel \"b.txt\" /q\n");
}

// The terminal flag has to be set before the run. One question mark then replaces one control byte
// and the printable rest stays, so ESC [2J comes out as ?[2J.
TEST_F(Grouping, PrefixAndSuffixCannotSendControlsToATerminal) {
  p.services.terminal = true;
  EXPECT_EQ(run({"[\x1b[2J", "]\x1b]0;t\x07", "*.txt"}), "?[2Ja.txt?]0;t?\n?[2Jb.txt?]0;t?\n");
}

TEST_F(Grouping, PrefixAndSuffixReachAFileAsGiven) {
  // The literal is in two pieces because a hex escape takes in as many hex digits as follow:
  // written together, the a of a.txt would become part of the escape.
  EXPECT_EQ(run({"[\x1b", "]\x01", "a.txt"}),
            "\x1b"
            "a.txt\x01\n");
}

// The separator belongs between groups whether or not they found a file, and finding nothing still
// ends with status 0.
TEST_F(Grouping, EmptyGroupPrintsNothingInBatchMode) {
  EXPECT_EQ(run({"*.none", "sub\\*.none"}), "\n") << "only the blank line between the two groups";
}

TEST_F(Grouping, ThreeColumnFormatListsAsFourDuringAGroup) {
  EXPECT_EQ(run({"-3", "sub", "."}), "sub\na.txt\nb.txt\nreadme\n\nx.c\ny.txt\n");
  EXPECT_EQ(kova::run().columns, 3) << "restored after the groups";
}

TEST_F(Grouping, EnvironmentVariableNameFollowsHowTheProgramWasStarted) {
  p.services.env["kova"] = "-r";
  p.services.env["KV.EXE"] = "-s";
  EXPECT_EQ(p.run({"C:\\BIN\\renamed.exe", "-b", "*.txt"}), 0);
  EXPECT_EQ(p.services.out, "b.txt\na.txt\n") << "a full path: the variable is kova";
}

// Since -r is a toggle, reading both variables would cancel it out and put a.txt first.
TEST_F(Grouping, EnvironmentVariableIsTheNameAsTyped) {
  p.services.env["kova"] = "-r";
  p.services.env["KV.EXE"] = "-r";
  EXPECT_EQ(p.run({"KV.EXE", "-b", "*.txt"}), 0);
  EXPECT_EQ(p.services.out, "b.txt\na.txt\n") << "no path: the variable is the name with its extension";
}

}  // namespace
}  // namespace kova

namespace kova {
namespace {

// A folder that cannot be read is said on standard error, by name and
// cause; the run lists what it can and ends with 1.
TEST(UnreadableFolder, IsNamedOnStandardErrorAndEndsWithOne) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  };
  // In the second case closed sorts before sub, so its empty group comes first and the output
  // opens with the separating blank line.
  const Case cases[] = {
      {{"C:\\BIN\\kova.exe", "-b", "closed"}, ""},
      {{"C:\\BIN\\kova.exe", "-b", "closed", "sub"}, "\nx.c\n"},
  };
  for (const auto& c : cases) {
    fake::FakePlatform p;
    p.fs.add_dir("C:\\BIN");
    p.fs.add_dir("C:\\WORK\\closed");
    p.fs.add_file("C:\\WORK\\sub\\x.c");
    p.fs.fail_search("C:\\WORK\\closed\\*");
    // The system text ends in CR LF, while the expected message ends in a single newline: the line
    // end is trimmed before the message is written.
    p.services.error_texts[platform::kErrorAccessDenied] = "Access is denied.\r\n";
    EXPECT_EQ(p.run(c.args), 1);
    EXPECT_EQ(p.services.out, c.out);
    EXPECT_EQ(p.services.err, "C:\\WORK\\closed: Access is denied.\n");
  }
  {
    // No header or footer about a folder never seen, no "No matching files".
    fake::FakePlatform p;
    p.fs.add_dir("C:\\BIN");
    p.fs.add_dir("C:\\WORK\\closed");
    p.fs.fail_search("C:\\WORK\\closed\\*");
    EXPECT_EQ(p.run({"C:\\BIN\\kova.exe", "-p", "closed"}), 1);
    EXPECT_EQ(p.services.out.find("No matching files found."), std::string::npos) << p.services.out;
    EXPECT_EQ(p.services.out.find("Directory of"), std::string::npos) << p.services.out;
  }
}

}  // namespace
}  // namespace kova
