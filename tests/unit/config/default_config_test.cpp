/*
 * Checks how the default configuration is written, found and read back, against a fake platform
 * whose file system, console, streams and environment live in memory. The first tests call
 * write_default_config directly with a path and an error number; the later ones run the whole
 * program through FakePlatform::run and then look at what it left behind. Results are read from
 * the fake (files, standard error, traces) and from the shared state behind run(), so a
 * FakePlatform has to be built before run() is used. kDefaultFile is the expected text wherever a
 * default file should appear, and the counts 22 and 20 are its extension and level lines.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "config/config_file.h"
#include "console/output.h"
#include "control/driver.h"
#include "core/file_list.h"
#include "core/run_state.h"
#include "fake/fake_platform.h"
#include "listing/exclusions.h"
#include "platform/errors.h"
#include "unit/console/run_console.h"

namespace kova {
namespace {

// The default file as this program writes it, in the form the fake keeps
// (line feeds; the Windows C runtime turns them into CR LF on disk). The
// end-to-end golden copy holds the same text.
const char* const kDefaultFile =
    "; Default configuration file for KOVA32.EXE\n"
    "; This file was generated automatically by KOVA, \n"
    "; but it will not be over-written.  \n"
    "; Edit this file as you desire to re-configure KOVA.\n"
    "; \n"
    "; Lines beginning with semicolons, and blank lines, are ignored\n"
    "\n"
    "ucase=0     ; use upper-case for all names\n"
    "sort=1      ; 0=ext, 1=name, 2=size, 3=date/time, 4=none\n"
    "reverse=0   ; reverse normal sort order\n"
    "clear=1     ; clear screen before display\n"
    "pause=1     ; pause on full screen\n"
    "format=2    ; output columns, 0=1, 1=2, 2=4, 3=6, 5=3\n"
    "minimize=0  ; minimize header/footer\n"
    "show_all=1  ; show S/H/R files\n"
    "dir_first=1 ; list directories only\n"
    "exec_only=0 ; show executables only (exe,com,bat,btm)\n"
    "long_attr=0 ; show attributes as a hexadecimal number\n"
    "horz=0      ; list files horizontally\n"
    "low_ascii=0\n"
    "color=1\n"
    "showSHRfiles=0  ; use diff attrib for S/H/R files\n"
    "fdate_option=0  ; 0=LastWriteTime (default), 1=LastAccessTime, 2=CreationTime\n"
    "\n"
    "global display colors.\n"
    "All colors can be decimal or hex (preceded by 0x)\n"
    "colorlogo=19\n"
    "colornhead=2\n"
    "colorxhead=10\n"
    "colorframe=8\n"
    "colorattr=1\n"
    "colorsize=5\n"
    "colordate=12\n"
    "colortime=4\n"
    "colordir=9\n"
    "colorSHR=24\n"
    "colordefalt=6\n"
    "\n"
    "; assign colors to file extensions.\n"
    "; You can add your extensions here, limited to 200 extentions\n"
    "; Wildcards are supported!!\n"
    "; two formats are supported:\n"
    "; ext=color   and\n"
    "; color:ext,ext,ext,ext\n"
    "; Note that period is required for each extension\n"
    ".1ST=2\n"
    ".ARC=14\n"
    ".ASM=3\n"
    ".BAS=3\n"
    ".BAT=4\n"
    ".C=3\n"
    ".COM=12\n"
    ".CPP=3\n"
    ".DOC=2\n"
    ".EXE=12\n"
    ".H=13\n"
    ".HEX=13\n"
    ".HPP=3\n"
    ".INC=13\n"
    ".LIB=13\n"
    ".LST=10\n"
    ".MAP=5\n"
    ".ME=2\n"
    ".NOW=2\n"
    ".OBJ=13\n"
    ".PAS=3\n"
    ".TXT=2\n"
    "\n"
    "; assigned colors for levels in directory tree.\n"
    "; Each line defines an additional level, limit=20 colors\n"
    ":3\n"
    ":4\n"
    ":5\n"
    ":6\n"
    ":7\n"
    ":8\n"
    ":9\n"
    ":10\n"
    ":3\n"
    ":4\n"
    ":5\n"
    ":6\n"
    ":7\n"
    ":8\n"
    ":9\n"
    ":10\n"
    ":3\n"
    ":4\n"
    ":5\n"
    ":6\n";

// An absent file gives a marker instead of an empty string, so a comparison can tell a file that
// was not written from one written with nothing in it.
std::string text_of(fake::FakePlatform& p, const std::string& path) {
  const fake::FakeNode* n = p.fs.node(path);
  return n == nullptr ? std::string("<missing>") : n->content;
}

// The first row that contains the text decides the result: one cell with another attribute gives
// false, even if a later row would match. The 25 rows fit the 80 by 25 consoles attached in these
// tests.
bool screen_holds(const fake::FakeConsole& c, const std::string& text, uint16_t attr) {
  for (int row = 0; row < 25; ++row) {
    // The byte offset found here is used as a column below, which holds only while the characters
    // in front of the text take one byte and one cell each.
    const size_t at = c.row_text(row).find(text);
    if (at == std::string::npos) continue;
    for (size_t i = 0; i < text.size(); ++i) {
      if (c.cell(static_cast<int>(at + i), row).attr != attr) return false;
    }
    return true;
  }
  return false;
}

// Walks the file list that the last run left in the run state and takes the colour stored in each
// entry. The map orders by name, so the tests do not depend on the sort setting; of two entries
// with the same name only the later one would remain.
std::map<std::string, int> listed_colors() {
  std::map<std::string, int> m;
  for (file_entry* e = run().files.head(); e != nullptr; e = e->next) m[std::string(e->filename())] = e->ext_color;
  return m;
}

TEST(DefaultConfig, WrittenByteForByteFromTheCurrentSettings) {
  fake::FakePlatform p;
  run().ini_write_path = "C:\\WORK\\kova.ini";
  write_default_config(run_output(), run().settings, run().ini_write_path, platform::kErrorFileNotFound);
  EXPECT_EQ(text_of(p, run().ini_write_path), kDefaultFile);

  // Read back, it changes no setting and brings every built-in colour.
  const Settings before = run().settings;
  // The file is read into the same settings object it was written from, which is why a copy is
  // taken first. The comparison covers the whole object, so a value written under the wrong key
  // would show up here as well.
  ASSERT_EQ(read_config(run().ini_write_path, {run().settings, run().colors, run().exclusions}), 0);
  EXPECT_EQ(std::memcmp(&run().settings, &before, sizeof before), 0);
  // These two counts are asserted fatally, since the checks after them index up to the last rule
  // (21) and the last level colour (19).
  ASSERT_EQ(run().colors.ext_rule_count, 22u);
  EXPECT_STREQ(run().colors.ext_color_rules[0].pattern, ".1ST");
  EXPECT_EQ(run().colors.ext_color_rules[0].color, 2);
  EXPECT_STREQ(run().colors.ext_color_rules[21].pattern, ".TXT");
  ASSERT_EQ(run().colors.level_color_count, 20);
  EXPECT_EQ(run().colors.level_colors[0], 3);
  EXPECT_EQ(run().colors.level_colors[19], 6);
}

// The writer prints the values held at the time of the call, not the defaults, and always in
// decimal here: 0x4F is 4 * 16 + 15, so the line reads 79. The line feed at the start of each
// searched text ties the match to the beginning of a line, and the blanks after sort=3 check that
// the comment column stays in place.
TEST(DefaultConfig, ValuesAreTheSettingsOfTheMoment) {
  fake::FakePlatform p;
  run().settings.sort = 3;
  run().settings.colorlogo = 0x4F;
  run().ini_write_path = "C:\\WORK\\kova.ini";
  write_default_config(run_output(), run().settings, run().ini_write_path, platform::kErrorFileNotFound);
  const std::string text = text_of(p, run().ini_write_path);
  EXPECT_NE(text.find("\nsort=3      ; 0=ext"), std::string::npos);
  EXPECT_NE(text.find("\ncolorlogo=79\n"), std::string::npos);
}

TEST(DefaultConfig, AnExistingFileIsNeverReplaced) {
  fake::FakePlatform p;
  run().settings.color = 0;  // the report on standard output, where the test reads it
  // The system text ends in CR LF, while the expected report ends in a single line feed, so the
  // report must bring its own line end and not pass on the one in the text.
  p.services.error_texts[5] = "Access is denied.\r\n";
  p.fs.add_file("C:\\BIN\\kova.ini").content = "sort=2\n";
  run().ini_write_path = "C:\\BIN\\kova.ini";
  // The error number handed in is the one whose text must be reported; the file that is already
  // there stays as it was.
  write_default_config(run_output(), run().settings, run().ini_write_path, 5);  // why reading it failed
  flush_output();
  EXPECT_EQ(text_of(p, run().ini_write_path), "sort=2\n");
  EXPECT_EQ(p.services.err, "path [C:\\BIN\\kova.ini]\nFindFirst: Access is denied.\n");
}

// With no kova.ini anywhere, the run creates one in the executable's folder and already uses it:
// the 22 rules and 20 level colours are in force when the listing is coloured. DATA.XYZ matches no
// rule and falls back to colordefalt, which is 6 in the default file.
TEST(ConfigRun, FirstRunWritesBesideTheExecutableAndColorsByExtension) {
  fake::FakePlatform p;
  p.console.attach(80, 25);
  p.fs.add_dir("C:\\BIN");
  p.fs.add_file("C:\\WORK\\README.TXT", 10);
  p.fs.add_file("C:\\WORK\\PROG.EXE", 10);
  p.fs.add_file("C:\\WORK\\DATA.XYZ", 10);
  ASSERT_EQ(p.run({"C:\\BIN\\kova.exe"}), 0);
  EXPECT_EQ(text_of(p, "C:\\BIN\\kova.ini"), kDefaultFile);
  EXPECT_FALSE(p.fs.contains("C:\\WORK\\kova.ini"));
  EXPECT_EQ(run().colors.ext_rule_count, 22u);
  EXPECT_EQ(run().colors.level_color_count, 20);
  const std::map<std::string, int> expected{{"README.TXT", 2}, {"PROG.EXE", 12}, {"DATA.XYZ", 6}};
  EXPECT_EQ(listed_colors(), expected);
}

TEST(ConfigRun, RulesOfTheFileColorTheEntries) {
  fake::FakePlatform p;
  p.console.attach(80, 25);
  // Three ways to a colour: the undotted TXT in the list form becomes .TXT with 12, the wildcard
  // .X* takes .XYZ with 0x1E, and the rest get colordefalt. C.DOC ends up with 5 and not the 2 of
  // the default file, because an existing file is used instead of the default rules, not on top of
  // them.
  p.fs.add_file("C:\\WORK\\kova.ini").content = "12:TXT\n.X*=0x1E\ncolordefalt=5\n";
  p.fs.add_file("C:\\WORK\\A.TXT", 1);
  p.fs.add_file("C:\\WORK\\B.XYZ", 1);
  p.fs.add_file("C:\\WORK\\C.DOC", 1);
  ASSERT_EQ(p.run({"C:\\BIN\\kova.exe"}), 0);
  // The configuration file lies in the listed folder, so it is an entry of the listing too.
  const std::map<std::string, int> expected{{"A.TXT", 12}, {"B.XYZ", 0x1E}, {"C.DOC", 5}, {"kova.ini", 5}};
  EXPECT_EQ(listed_colors(), expected);
}

// Both places hold a file with a different sort value, so the result shows which one counted. No
// extension rules means that the default text was not brought in either.
TEST(ConfigRun, TheCurrentDirectoryComesFirstAndNothingIsWritten) {
  fake::FakePlatform p;
  p.fs.add_file("C:\\WORK\\kova.ini").content = "sort=2\n";
  p.fs.add_file("C:\\BIN\\kova.ini").content = "sort=3\n";
  ASSERT_EQ(p.run({"C:\\BIN\\kova.exe", "-b"}), 0);
  EXPECT_EQ(run().settings.sort, 2);
  EXPECT_EQ(text_of(p, "C:\\BIN\\kova.ini"), "sort=3\n");
  EXPECT_EQ(run().colors.ext_rule_count, 0u);
}

// Only the executable's folder has a file: it is used in place, with no copy made in the current
// directory.
TEST(ConfigRun, TheExecutablesFileIsReadAndKept) {
  fake::FakePlatform p;
  p.fs.add_file("C:\\BIN\\kova.ini").content = "sort=3\n";
  ASSERT_EQ(p.run({"C:\\BIN\\kova.exe", "-b"}), 0);
  EXPECT_EQ(run().settings.sort, 3);
  EXPECT_EQ(text_of(p, "C:\\BIN\\kova.ini"), "sort=3\n");
  EXPECT_FALSE(p.fs.contains("C:\\WORK\\kova.ini"));
}

// Each block builds its own fake platform, so files and settings from one case cannot decide the
// next. The first two start the program by its bare name, which leaves the folder to be found by
// the search.
TEST(ConfigRun, WhereTheDefaultFileGoes) {
  {  // found by the executable search
    fake::FakePlatform p;
    p.fs.add_dir("C:\\TOOLS");
    p.fs.add_executable("kova", "C:\\TOOLS\\kova.exe");
    ASSERT_EQ(p.run({"kova", "-b"}), 0);
    EXPECT_EQ(text_of(p, "C:\\TOOLS\\kova.ini"), kDefaultFile);
  }
  {  // not found: the current directory
    fake::FakePlatform p;
    ASSERT_EQ(p.run({"kova", "-b"}), 0);
    EXPECT_EQ(text_of(p, "C:\\WORK\\kova.ini"), kDefaultFile);
    // The rules are loaded, so the file was also read back from the place it fell back to.
    EXPECT_EQ(run().colors.ext_rule_count, 22u);
  }
  {  // the user's configuration folder, made with its parents
    fake::FakePlatform p;
    // The executable's folder exists, so its lack of a kova.ini at the end shows that the
    // configuration folder was preferred, not that C:\BIN was out of reach.
    p.fs.add_dir("C:\\BIN");
    p.services.config_dir = "C:\\HOME\\CFG\\kova";
    ASSERT_EQ(p.run({"C:\\BIN\\kova.exe", "-b"}), 0);
    EXPECT_EQ(text_of(p, "C:\\HOME\\CFG\\kova\\kova.ini"), kDefaultFile);
    EXPECT_FALSE(p.fs.contains("C:\\BIN\\kova.ini"));
  }
}

// A warning, not part of the report: on standard error, never drawn on the
// screen the report owns.
TEST(ConfigRun, AFileThatCannotBeWrittenIsReportedOnStandardError) {
  fake::FakePlatform p;
  p.console.attach(80, 25);
  p.fs.add_dir("C:\\BIN");
  p.fs.deny_writes_below("C:\\BIN", 5);
  p.fs.add_file("C:\\WORK\\A.TXT", 1);
  p.services.error_texts[5] = "Access is denied.\r\n";
  // Failing to write the default file does not change the exit status: the run still returns 0 and
  // lists the folder.
  ASSERT_EQ(p.run({"C:\\BIN\\kova.exe", "-c"}), 0);
  EXPECT_EQ(p.services.err, "path [C:\\BIN\\kova.ini]\nFindFirst: Access is denied.\n");
  EXPECT_FALSE(screen_holds(p.console, "path [C:\\BIN\\kova.ini]", 10));
  EXPECT_FALSE(p.fs.contains("C:\\BIN\\kova.ini"));
  EXPECT_EQ(run().colors.ext_rule_count, 0u);  // built-in settings only, and the listing goes on
  EXPECT_EQ(listed_colors().count("A.TXT"), 1u);
}

TEST(ConfigRun, TheFailureReportStaysOutOfRedirectedOutput) {
  fake::FakePlatform p;  // no console: standard output is a file
  p.fs.add_dir("C:\\BIN");
  p.fs.deny_writes_below("C:\\BIN", 5);
  p.fs.add_file("C:\\WORK\\A.TXT", 1);
  p.services.error_texts[5] = "Access is denied.\r\n";
  ASSERT_EQ(p.run({"C:\\BIN\\kova.exe", "-b"}), 0);
  // The whole of standard output is compared, so a single line of the warning in it would fail the
  // test.
  EXPECT_EQ(p.services.out, "A.TXT\n");
  EXPECT_EQ(p.services.err, "path [C:\\BIN\\kova.ini]\nFindFirst: Access is denied.\n");
}

// Whole or not at all: a write that fails part-way leaves no file that a
// later run would take for the user's, and the write's own error is shown.
TEST(ConfigRun, AWriteThatFailsLeavesNoFileBehind) {
  fake::FakePlatform p;
  // The folder is there and open to writes, so the only thing that can fail is the new file
  // itself, with error 112.
  p.fs.add_dir("C:\\BIN");
  p.fs.fail_new_file = 112;
  p.services.error_texts[112] = "There is not enough space on the disk.\r\n";
  ASSERT_EQ(p.run({"C:\\BIN\\kova.exe", "-b"}), 0);
  EXPECT_FALSE(p.fs.contains("C:\\BIN\\kova.ini"));
  EXPECT_EQ(p.services.err, "path [C:\\BIN\\kova.ini]\nFindFirst: There is not enough space on the disk.\n");
}

// The folder that could not be made is the cause, not the missing file the
// read before it met.
TEST(ConfigRun, AFolderThatCannotBeMadeIsTheCauseShown) {
  fake::FakePlatform p;
  p.fs.add_dir("C:\\BIN");
  p.fs.add_dir("C:\\HOME");
  p.fs.deny_writes_below("C:\\HOME", 5);
  p.services.config_dir = "C:\\HOME\\CFG\\kova";
  // Texts for all three errors are registered so that the wrong cause would show a readable but
  // different message: file not found from the earlier read, path not found from opening a file in
  // a folder that is missing, and access denied from making CFG below C:\HOME.
  p.services.error_texts[platform::kErrorFileNotFound] = "The system cannot find the file specified.\r\n";
  p.services.error_texts[platform::kErrorPathNotFound] = "The system cannot find the path specified.\r\n";
  p.services.error_texts[5] = "Access is denied.\r\n";
  ASSERT_EQ(p.run({"C:\\BIN\\kova.exe", "-b"}), 0);
  EXPECT_EQ(p.services.err, "path [C:\\HOME\\CFG\\kova\\kova.ini]\nFindFirst: Access is denied.\n");
}

// A kova.ini in the listed folder that others could have written is passed
// over with a trace line; the user's own file is read in its place.
TEST(ConfigRun, AnUntrustedFileInTheListedFolderIsSkippedWithATrace) {
  fake::FakePlatform p;
  // Both lines would leave a mark if the file were read: the exclusion count would be 1 instead of
  // 0, and sort would not come from the other file.
  p.fs.add_file("C:\\WORK\\kova.ini").content = "show_all=0\n!*.sh\n";
  p.fs.add_file("C:\\BIN\\kova.ini").content = "sort=4\n";
  // The table is keyed by the folded form of the path, so the entry must go through the same fold;
  // its value is the reason that the trace repeats.
  p.fs.untrusted[fake::FakeFileSystem::fold("C:\\WORK\\kova.ini")] = "writable by its group or by others";
  ASSERT_EQ(p.run({"C:\\BIN\\kova.exe", "-b"}), 0);
  EXPECT_EQ(run().settings.sort, 4);
  EXPECT_EQ(run().exclusions.count, 0);
  ASSERT_FALSE(p.services.traces.empty());
  EXPECT_EQ(p.services.traces[0], ".\\kova.ini not read: writable by its group or by others\n");
}

TEST(ConfigRun, EnvironmentAndCommandLineActOnTopOfTheFile) {
  fake::FakePlatform p;
  // The sources apply in turn to one state. The file sets reverse=1 and -r in the environment
  // turns it to 0; the file sets pause=0 and -p on the command line turns it to 1. Exclusions add
  // up instead of replacing each other, the file's .tmp first and then .bak, both stored without
  // the leading star.
  p.fs.add_file("C:\\WORK\\kova.ini").content = "reverse=1\npause=0\n!*.tmp\n";
  p.services.env["kova"] = "-r";
  ASSERT_EQ(p.run({"C:\\BIN\\kova.exe", "-b", "-p", "!*.bak"}), 0);
  EXPECT_EQ(run().settings.reverse, 0);
  EXPECT_EQ(run().settings.pause, 1);
  ASSERT_EQ(run().exclusions.count, 2);
  EXPECT_STREQ(run().exclusions.patterns[0].data(), ".tmp");
  EXPECT_STREQ(run().exclusions.patterns[1].data(), ".bak");
}

TEST(ConfigRun, AFolderNamedKovaIniIsPassedOver) {
  fake::FakePlatform p;
  // The name exists in the current directory but cannot be read as a file, so the search has to go
  // on to the executable's folder, where sort=4 comes from.
  p.fs.add_dir("C:\\WORK\\kova.ini");
  p.fs.add_file("C:\\BIN\\kova.ini").content = "sort=4\n";
  ASSERT_EQ(p.run({"C:\\BIN\\kova.exe", "-b"}), 0);
  EXPECT_EQ(run().settings.sort, 4);
}

}  // namespace
}  // namespace kova
