/*
 * Checks how the text of a filespec becomes a full path and a kind, and how one that can't be used
 * ends the run. resolve_filespec rewrites its argument in place and returns the kind; add_filespec
 * fills the slots in run().specs or throws ExitRequest. Some tests call these directly, others
 * pass the same text through p.run and look at the status and standard error. Each case builds its
 * own FakePlatform first, because the functions work on the file system and run state that it
 * supplies.
 */
#include "control/filespecs.h"
#include "core/run_state.h"

#include <gtest/gtest.h>

#include <string>

#include "control/exit.h"
#include "fake/fake_platform.h"

namespace kova {
namespace {

// resolved is compared for kInvalid too: the text is rewritten to the full path even when the
// result is an error.
struct ResolveCase {
  const char* cwd;
  const char* input;
  const char* resolved;
  SpecKind code;
};

// A folder gets "\*" appended, and letter case stays as typed. Quotes are dropped wherever they
// stand: s"u"b\""a.txt becomes sub\a.txt. A local pattern needs an existing folder, but on a
// \\srv\share path a missing one is accepted, and a last name that isn't found counts as a folder.
// With such a path as current directory, "." and "" give kPattern and not kDirectory.
TEST(ResolveFilespec, FormsOfWhatTheUserTypes) {
  const ResolveCase cases[] = {
      {"C:\\WORK", ".", "C:\\WORK\\*", SpecKind::kDirectory},
      {"C:\\", ".", "C:\\*", SpecKind::kDirectory},
      {"C:\\WORK", "C:\\", "C:\\*", SpecKind::kDirectory},
      {"C:\\WORK", "\\", "C:\\*", SpecKind::kDirectory},
      {"C:\\WORK", "C:", "C:\\WORK\\*", SpecKind::kDirectory},
      {"C:\\WORK", "D:", "D:\\*", SpecKind::kDirectory},
      {"C:\\WORK", "*.txt", "C:\\WORK\\*.txt", SpecKind::kPattern},
      {"C:\\WORK", "sub\\a?.c", "C:\\WORK\\sub\\a?.c", SpecKind::kPattern},
      {"C:\\WORK", "..\\*", "C:\\*", SpecKind::kPattern},
      {"C:\\WORK", "sub", "C:\\WORK\\sub\\*", SpecKind::kDirectory},
      {"C:\\WORK", "sub\\", "C:\\WORK\\sub\\*", SpecKind::kDirectory},
      {"C:\\WORK", "SUB\\", "C:\\WORK\\SUB\\*", SpecKind::kDirectory},
      {"C:\\WORK", "a.txt", "C:\\WORK\\a.txt", SpecKind::kFile},
      {"C:\\WORK", "\"sub\"", "C:\\WORK\\sub\\*", SpecKind::kDirectory},
      {"C:\\WORK", "s\"u\"b\\\"\"a.txt", "C:\\WORK\\sub\\a.txt", SpecKind::kFile},
      {"C:\\WORK", "nodir\\*.txt", "C:\\WORK\\nodir\\*.txt", SpecKind::kInvalid},
      {"C:\\WORK", "a.txt\\*", "C:\\WORK\\a.txt\\*", SpecKind::kInvalid},  // not a folder
      {"C:\\WORK", "nodir\\sub\\*.c", "C:\\WORK\\nodir\\sub\\*.c", SpecKind::kInvalid},
      {"C:\\WORK", "sub\\*.none", "C:\\WORK\\sub\\*.none", SpecKind::kPattern},  // an empty match is no error
      {"C:\\WORK", "\\\\srv\\share\\none\\*.c", "\\\\srv\\share\\none\\*.c", SpecKind::kPattern},
      {"C:\\WORK", "\\\\srv\\share\\dir", "\\\\srv\\share\\dir\\*", SpecKind::kDirectory},
      {"C:\\WORK", "\\\\srv\\share\\f.txt", "\\\\srv\\share\\f.txt", SpecKind::kFile},
      {"C:\\WORK", "\\\\srv\\share\\none", "\\\\srv\\share\\none\\*", SpecKind::kDirectory},
      {"\\\\srv\\share\\dir", ".", "\\\\srv\\share\\dir\\*", SpecKind::kPattern},
      {"\\\\srv\\share\\dir", "", "\\\\srv\\share\\dir\\*", SpecKind::kPattern},
  };
  for (const auto& c : cases) {
    fake::FakePlatform p;
    p.fs.add_file("C:\\WORK\\a.txt");
    p.fs.add_file("C:\\WORK\\sub\\a.txt");
    p.fs.add_dir("D:\\");
    p.fs.add_dir("\\\\srv\\share\\dir");
    p.fs.add_file("\\\\srv\\share\\f.txt");
    p.fs.set_cwd(c.cwd);
    // A copy, since the call overwrites the string.
    std::string text = c.input;
    EXPECT_EQ(resolve_filespec(text), c.code) << c.cwd << " | " << c.input;
    EXPECT_EQ(text, c.resolved) << c.cwd << " | " << c.input;
  }
}

// Gives the exit status as a number, or -1 when the filespec was accepted. The platform parameter
// is unused; it makes the caller have one in place before the call.
int add_status(fake::FakePlatform&, const std::string& filespec) {
  try {
    add_filespec(filespec);
  } catch (const ExitRequest& e) {
    return exit_code(e.status);
  }
  return -1;
}

TEST(AddFilespec, InvalidEndsTheRunWithTheFullPath) {
  struct Case {
    const char* input;
    const char* message;
  };
  // With "C:\WORK\" in front this makes 8 + 255 = 263 characters, more than the 259 a path may
  // have.
  const std::string long_name(255, 'n');
  const Case cases[] = {
      {"missing.txt", "C:\\WORK\\missing.txt: Invalid drive or path specified\n"},
      {"missing\\", "C:\\WORK\\missing: Invalid drive or path specified\n"},
      {"\"mis\"sing", "C:\\WORK\\missing: Invalid drive or path specified\n"},
      {"", ": Invalid drive or path specified\n"},
  };
  for (const auto& c : cases) {
    fake::FakePlatform p;
    EXPECT_EQ(add_status(p, c.input), 2) << c.input;
    EXPECT_EQ(p.services.err, c.message) << c.input;
    EXPECT_EQ(p.services.out, "") << c.input;
    // A refused filespec must not take a slot.
    EXPECT_EQ(run().specs.filespec_count, 0u);
  }
  {
    // A full path past the path buffer: GetFullPathNameA refuses it, and
    // the message names the quote-free text.
    fake::FakePlatform p;
    EXPECT_EQ(add_status(p, "\"" + long_name + "\""), 2);
    EXPECT_EQ(p.services.err, long_name + ": Invalid drive or path specified\n");
  }
  {
    // A directory whose path fits, but not with "\*" appended.
    fake::FakePlatform p;
    // "C:\WORK\" is 8 characters and the name 250, 258 together; "\*" would make it 260, one more
    // than fits.
    const std::string dir = "C:\\WORK\\" + std::string(259 - 8 - 1, 'd');  // 258 characters
    p.fs.add_dir(dir);
    EXPECT_EQ(add_status(p, dir), 2);
    EXPECT_EQ(p.services.err, dir + "\\*: Invalid drive or path specified\n");
  }
  {
    // A current directory without a drive letter longer than 249 characters.
    fake::FakePlatform p;
    // The prefix is 12 characters, so the directory has 252, over the limit of 249.
    const std::string unc = "\\\\srv\\share\\" + std::string(240, 'u');
    p.fs.add_dir(unc);
    p.fs.set_cwd(unc);
    EXPECT_EQ(add_status(p, "."), 2);
  }
}

TEST(AddFilespec, TwentySlotsAtMost) {
  fake::FakePlatform p;
  // None of these patterns matches a file, which is no error, so each takes a slot.
  for (int i = 0; i < 20; ++i) add_filespec("*." + std::to_string(i));
  EXPECT_EQ(run().specs.filespec_count, 20u);
  EXPECT_EQ(add_status(p, "*.x"), 2);
  // Names the text as typed, where the invalid path messages give the full path.
  EXPECT_EQ(p.services.err, "*.x: Too many filespecs (at most 20)\n");
  EXPECT_EQ(run().specs.filespec_count, 20u);
  EXPECT_EQ(run().specs.filespec_list.size(), 20u);
}

TEST(AddFilespec, TwentyFirstOnTheCommandLineStopsBeforeAnyListing) {
  fake::FakePlatform p;
  std::vector<std::string> args = {"kova", "-b"};
  // *.0 to *.19 fill the 20 slots, and *.20 is the one refused.
  for (int i = 0; i < 21; ++i) args.push_back("*." + std::to_string(i));
  EXPECT_EQ(p.run(args), 2);
  EXPECT_EQ(p.services.err, "*.20: Too many filespecs (at most 20)\n");
}

// -x brings four patterns of its own: past the limit, the message names
// the option, not a pattern the user never typed.
TEST(AddFilespec, ExecutablesOnlyPastTheLimitNamesTheOption) {
  fake::FakePlatform p;
  std::vector<std::string> args = {"kova", "-b", "-x"};
  // 17 patterns and the four of -x make 21, one too many.
  for (int i = 0; i < 17; ++i) args.push_back("*." + std::to_string(i));
  EXPECT_EQ(p.run(args), 2);
  EXPECT_EQ(p.services.err, "-x: Too many filespecs (at most 20)\n");
  // Keeps the three leading arguments and 16 patterns: 16 + 4 = 20 just fits, and the run ends
  // with 0.
  args.resize(3 + 16);
  fake::FakePlatform q;
  EXPECT_EQ(q.run(args), 0);
}

TEST(AddFilespec, MissingFileOnTheCommandLine) {
  fake::FakePlatform p;
  p.fs.add_file("C:\\WORK\\a.txt");
  // a.txt is accepted first, so the run gets as far as the second name and stops there, before -s.
  EXPECT_EQ(p.run({"kova", "-b", "a.txt", "nope.txt", "-s"}), 2);
  EXPECT_EQ(p.services.err, "C:\\WORK\\nope.txt: Invalid drive or path specified\n");
  EXPECT_EQ(run().settings.sort, 1) << "tokens after the invalid filespec are never looked at";
}

}  // namespace
}  // namespace kova

namespace kova {
namespace {

// The message echoes what the user typed: on a terminal (standard error's)
// its control characters must not act; a file keeps the bytes.
TEST(AddFilespec, MessagesCannotSendControlsToATerminal) {
  struct Case {
    std::vector<std::string> args;
    bool terminal;
    const char* message;
  };
  // The first two rows differ only in where standard error goes. On a terminal each control
  // character becomes one "?", and the printable rest of the sequence stays: ESC[2J shows as ?[2J.
  const Case cases[] = {
      {{"kova", "x\x1b[2Jq"}, true, "C:\\WORK\\x?[2Jq: Invalid drive or path specified\n"},
      {{"kova", "x\x1b[2Jq"}, false, "C:\\WORK\\x\x1b[2Jq: Invalid drive or path specified\n"},
      {{"kova", "x\x1b]0;t\x07"}, true, "C:\\WORK\\x?]0;t?: Invalid drive or path specified\n"},
  };
  for (const auto& c : cases) {
    fake::FakePlatform p;
    p.services.err_terminal = c.terminal;
    EXPECT_EQ(p.run(c.args), 2);
    EXPECT_EQ(p.services.err, c.message);
  }
  // The message for too many filespecs echoes typed text as well, so it needs its own check: 20
  // patterns fill the slots and the 21st carries the ESC.
  fake::FakePlatform p;
  p.services.err_terminal = true;
  std::vector<std::string> args = {"kova"};
  for (int i = 0; i < 20; ++i) args.push_back("*." + std::to_string(i));
  args.push_back("*.\x1b[2J");
  EXPECT_EQ(p.run(args), 2);
  EXPECT_EQ(p.services.err, "*.?[2J: Too many filespecs (at most 20)\n");
}

}  // namespace
}  // namespace kova
