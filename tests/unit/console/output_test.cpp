// Output routing and the screen-full pause, through the fake platform.
#include "console/output.h"

#include <gtest/gtest.h>

#include <string>

#include "console/driver.h"
#include "console/messages.h"
#include "control/exit.h"
#include "core/quit.h"
#include "core/run_state.h"
#include "fake/fake_platform.h"
#include "unit/console/run_console.h"

namespace kova {
namespace {

constexpr std::string_view kPrompt = "Press any key to continue (or ESC to exit)";

class Routing : public ::testing::Test {
 protected:
  // A console of cols x rows (none when rows is 0) in colour or plain mode.
  void open(int cols, int rows, bool color) {
    if (rows > 0) p.console.attach(cols, rows);
    console_init("t");
    output_init();
    run().settings.color = color ? 1 : 0;
  }
  // new_line n times; the status of an exit on the way, -1 for none.
  int lines(int n) {
    try {
      for (int i = 0; i < n; ++i) new_line();
    } catch (const UserQuit&) {
      return 0;
    }
    return -1;
  }
  size_t prompts_in_out() const {
    size_t n = 0;
    for (size_t at = p.services.out.find(kPrompt); at != std::string::npos; at = p.services.out.find(kPrompt, at + 1))
      ++n;
    return n;
  }

  fake::FakePlatform p;
};

TEST_F(Routing, PausesAfterTheFirstScreenfulAndThenEvery23Lines) {
  open(80, 25, true);
  p.console.keys = {'a', 'b', 'c'};
  ASSERT_EQ(lines(23), -1);
  EXPECT_EQ(p.console.keys_read, 0);
  ASSERT_EQ(lines(1), -1);
  EXPECT_EQ(p.console.keys_read, 1) << "the 24th line end of a 25-row window pauses";
  ASSERT_EQ(lines(22), -1);
  EXPECT_EQ(p.console.keys_read, 1);
  ASSERT_EQ(lines(1), -1);
  EXPECT_EQ(p.console.keys_read, 2) << "then every 23";
  ASSERT_EQ(lines(23), -1);
  EXPECT_EQ(p.console.keys_read, 3);
}

TEST_F(Routing, AnyOtherKeyErasesThePromptAndOutputGoesOnThere) {
  open(60, 5, true);
  p.console.keys = {0xE0, 0x50};  // down arrow: two codes, one key
  put_text(6, "one");
  ASSERT_EQ(lines(4), -1);
  EXPECT_EQ(p.console.keys_read, 2);
  EXPECT_EQ(run().console.screen.cursor.x, 0);
  EXPECT_EQ(run().console.screen.cursor.y, 4);
  EXPECT_EQ(p.console.row_text(4), std::string(60, ' ')) << "the prompt is gone";
  put_text(6, "next");
  EXPECT_EQ(p.console.row_text(4).substr(0, 4), "next");
  EXPECT_EQ(run().output.line_count, 1u);
}

TEST_F(Routing, EscapeAtThePromptReportsUserQuit) {
  open(60, 5, true);
  p.console.keys = {27};
  set_text_attr(0x4E);
  EXPECT_EQ(lines(10), 0);
  EXPECT_EQ(p.console.row_text(4).substr(0, kPrompt.size()), kPrompt);
  EXPECT_EQ(p.console.cell(0, 4).attr, run().settings.colornhead);
}

// The run that the user quits ends like any other: status 0, the colours
// found at start back.
TEST(RoutingRun, EscapeEndsTheRunWithStatusZeroAndTheStartColors) {
  fake::FakePlatform p;
  p.console.attach(60, 5);
  for (int i = 0; i < 40; ++i) p.fs.add_file("C:\\WORK\\f" + std::to_string(i) + ".txt");
  p.console.keys = {27};
  EXPECT_EQ(p.run({"kova", "-1"}), 0);
  EXPECT_EQ(p.console.keys_read, 1);
  EXPECT_EQ(p.console.attr_now, 7);
}

// Output lost on a full disk or a closed handle is no success: one line on
// standard error with the system's cause, status 1, nothing written twice.
TEST(RoutingRun, AFailedWriteSaysWhyOnStandardErrorAndEndsWithOne) {
  fake::FakePlatform p;
  p.fs.add_file("C:\\WORK\\a.txt", 1);
  p.services.stdout_error = 28;
  p.services.error_texts[28] = "No space left on device\r\n";
  EXPECT_EQ(p.run({"kova", "-b"}), 1);
  EXPECT_EQ(p.services.err, "kova: write error: No space left on device\n");
  EXPECT_EQ(p.services.out, "");
}

TEST_F(Routing, RedirectedOutputNeverPromptsNorReadsKeys) {
  open(0, 0, false);
  ASSERT_EQ(lines(200), -1);
  EXPECT_EQ(p.console.keys_read, 0);
  EXPECT_EQ(prompts_in_out(), 0u);
  flush_output();
  EXPECT_EQ(p.services.out, std::string(200, '\n'));
}

TEST_F(Routing, PlainModeOnAConsolePromptsOnStandardOutputAndKeepsThePromptLine) {
  open(80, 4, false);
  p.console.keys = {' '};
  ASSERT_EQ(lines(3), -1);
  flush_output();
  EXPECT_EQ(p.services.out, "\n\n\n" + std::string(kPrompt) + "\n");
}

TEST_F(Routing, AOneRowWindowPausesAtEveryLine) {
  open(80, 1, true);
  p.console.keys = {'x', 'x', 'x'};
  ASSERT_EQ(lines(3), -1);
  EXPECT_EQ(p.console.keys_read, 3);
}

// No key can ever be read (no terminal to read from): the first attempt
// tells, and no prompt follows it.
TEST_F(Routing, WithoutAKeyboardThePauseIsNotRepeated) {
  open(80, 5, false);
  p.console.no_keyboard = true;
  ASSERT_EQ(lines(40), -1);
  EXPECT_EQ(p.console.keys_read, 1);
  EXPECT_EQ(prompts_in_out(), 1u);
}

TEST_F(Routing, PauseOffNeverPrompts) {
  open(80, 5, true);
  run().settings.pause = 0;
  ASSERT_EQ(lines(30), -1);
  EXPECT_EQ(p.console.keys_read, 0);
}

TEST_F(Routing, ClearScreenStartsTheCountAgain) {
  open(80, 5, true);
  ASSERT_EQ(lines(3), -1);
  clear_screen();
  ASSERT_EQ(lines(3), -1);
  EXPECT_EQ(p.console.keys_read, 0);
}

TEST_F(Routing, RepeatsAreCutInColorModeOnlyAndRulesFollowTheWindow) {
  open(100, 30, true);
  put_repeat(5, '-', 1500);
  EXPECT_EQ(p.services.traces.size(), 1u);
  EXPECT_EQ(run().console.screen.cursor.y, 10);

  fake::FakePlatform q;
  open(0, 0, false);
  put_repeat(5, '-', 1500);
  put_repeat(5, '-', 0);
  put_repeat(5, '-', -3);
  put_rule(5, '=');  // no console: a window one column wide, the rule is empty
  flush_output();
  EXPECT_EQ(q.services.out, std::string(1500, '-') + "\n");
  EXPECT_TRUE(q.services.traces.empty());
}

TEST_F(Routing, RuleIsOneShorterThanTheWindowAndEndsTheLine) {
  open(30, 10, true);
  put_rule(8, '\xCD');
  EXPECT_EQ(p.console.row_text(0), std::string(29, '\xCD') + " ");
  EXPECT_EQ(run().console.screen.cursor.y, 1);
}

TEST_F(Routing, PlainFieldsStayInCallOrderAndAdvanceTheColumn) {
  open(0, 0, false);
  put_text(6, "ab");
  put_field(6, "\xC3\xA9t\xC3\xA9", 3);
  put_repeat(6, ' ', 2);
  EXPECT_EQ(cursor_col(), 7);
  new_line();
  EXPECT_EQ(cursor_col(), 0);
  flush_output();
  EXPECT_EQ(p.services.out, "ab\xC3\xA9t\xC3\xA9  \n");
}

struct NameCase {
  const char* name;
  bool terminal;
  const char* shown;
};

// A report read later from a file or pipe (cat, less) reaches a terminal
// too; only batch lines keep the bytes.
TEST_F(Routing, NamesCannotSendControlsToATerminalNorThroughAFile) {
  const NameCase cases[] = {
      {"a\x1b[2Jb", true, "a?[2Jb"},        // ESC: no sequence reaches the terminal
      {"a\x1b]0;T\x07", false, "a?]0;T?"},  // nor a file or pipe
      {"row\nsplit", false, "row?split"},   // a line feed never splits a row
      {"cr\rx", false, "cr?x"},
      {"t\tx\x7f\n", true, "t?x??"},
      {"c1\xC2\x9Bx", true, "c1?x"},         // C1 control in UTF-8
      {"bad\x9B", true, "bad?"},             // a lone C1 byte
      {"bad\xA9", true, "bad\xEF\xBF\xBD"},  // another lone byte: the replacement character
      {"ok\xC3\xA9", true, "ok\xC3\xA9"},
  };
  for (const auto& c : cases) {
    fake::FakePlatform q;
    q.services.terminal = c.terminal;
    q.console.code_page = 65001;
    console_init("t");
    output_init();
    run().settings.color = 0;
    put_field(6, c.name, 5);
    put_text(6, "|");
    LinePiece piece(run_output());
    piece.name(6, c.name, 5);
    piece.done();
    flush_output();
    EXPECT_EQ(q.services.out, std::string(c.shown) + "|" + c.shown) << c.name;
  }
}

TEST_F(Routing, BatchLinesKeepTheBytesForAFileAndAreSafeOnATerminal) {
  for (const bool terminal : {false, true}) {
    fake::FakePlatform q;
    q.services.terminal = terminal;
    console_init("t");
    output_init();
    stdout_write_line("del \"", "e\x1b]0;T\x07\n", "\"");
    flush_output();
    EXPECT_EQ(q.services.out, terminal ? "del \"e?]0;T??\"\n" : "del \"e\x1b]0;T\x07\n\"\n");
  }
}

TEST_F(Routing, NamesOnTheConsoleShowControlsAsQuestionMarks) {
  open(20, 3, true);
  put_field(9, "x\x1b]0;pwn\x07y", 10);
  put_text(9, "\x1b[31m!");
  EXPECT_EQ(p.console.row_text(0).substr(0, 16), "x?]0;pwn?y?[31m!");
}

TEST_F(Routing, FramesOnAConsoleAreCodePage437BytesUntilTheOutputIsUtf8) {
  open(80, 25, false);
  put_frame(8, "\xCD\xD1\xB3");
  switch_to_utf8_output();
  put_frame(8, "\xCD\xD1\xB3");
  put_char(8, '\xC4');
  put_repeat(8, '\xCD', 2);
  EXPECT_EQ(cursor_col(), 9);
  flush_output();
  EXPECT_EQ(p.services.out, "\xCD\xD1\xB3\xE2\x95\x90\xE2\x95\xA4\xE2\x94\x82\xE2\x94\x80\xE2\x95\x90\xE2\x95\x90");
}

// A file or pipe holds one encoding from its first byte to its last: a
// name that would switch a console changes nothing there.
TEST_F(Routing, RedirectedOutputIsUtf8FromTheFirstByte) {
  open(0, 0, false);
  EXPECT_TRUE(utf8_output());
  put_frame(8, "\xCD");
  put_field(7, "caf\xC3\xA9", 4);
  switch_to_utf8_output();
  put_frame(8, "\xCD");
  flush_output();
  EXPECT_EQ(p.services.out,
            "\xE2\x95\x90"
            "caf\xC3\xA9"
            "\xE2\x95\x90");
  EXPECT_EQ(p.console.code_page, 437u) << "the console of a redirected run keeps its code page";
}

// Names are UTF-8 inside and reach a console in its own code page; one that
// code page cannot hold switches the console to UTF-8 before it is
// written, and what was held in the old code page goes out first.
TEST_F(Routing, NamesReachAPlainConsoleInItsCodePageOrSwitchItToUtf8) {
  p.console.code_page = 28591;
  open(40, 10, false);
  put_field(7, "caf\xC3\xA9", 4);
  EXPECT_EQ(text_width("na\xC3\xAFve"), 5u);
  EXPECT_FALSE(utf8_output());
  put_field(7, "\xCE\xA9", 1);
  EXPECT_EQ(p.console.code_page, 65001u);
  EXPECT_EQ(p.services.out, "caf\xE9") << "held bytes go out before the switch";
  put_field(7, "\xC3\xA9", 1);
  flush_output();
  EXPECT_EQ(p.services.out, "caf\xE9\xCE\xA9\xC3\xA9");
}

TEST_F(Routing, NamesReachAColorConsoleInItsCodePageOrSwitchItToUtf8) {
  p.console.code_page = 28591;
  open(40, 10, true);
  put_field(7, "caf\xC3\xA9", 4);
  EXPECT_EQ(p.console.row_text(0).substr(0, 4), "caf\xE9");
  put_field(7, "\xCE\xA9\xC3\xA9", 2);
  EXPECT_EQ(p.console.code_page, 65001u);
  EXPECT_EQ(p.console.row_text(0).substr(4, 4), "\xCE\xA9\xC3\xA9");
  EXPECT_EQ(cursor_col(), 6);
}

// Standard error on a console is read in the console's code page too,
// whatever standard output is.
TEST_F(Routing, MessagesReachAConsoleInItsCodePage) {
  p.console.code_page = 28591;
  p.services.err_terminal = true;
  open(40, 10, false);
  write_message("path [caf\xC3\xA9]");
  EXPECT_EQ(p.services.err, "path [caf\xE9]\n");
  write_message("path [\xCE\xA9]");
  EXPECT_EQ(p.console.code_page, 65001u);
  EXPECT_EQ(p.services.err, "path [caf\xE9]\npath [\xCE\xA9]\n");
}

TEST_F(Routing, MessagesOnAConsoleBehindRedirectedOutputLeaveItsCodePage) {
  p.console.code_page = 28591;
  p.services.err_terminal = true;
  open(0, 0, false);
  write_message("caf\xC3\xA9 \xCE\xA9");
  EXPECT_EQ(p.services.err, "caf\xE9 ?\n");
  EXPECT_EQ(p.console.code_page, 28591u);
}

TEST_F(Routing, QueriesReadTheStateRecordedAtStart) {
  open(77, 21, true);
  EXPECT_EQ(window_width(), 77);
  EXPECT_FALSE(is_redirected());
  dgotoxy(5, 6);
  EXPECT_EQ(cursor_col(), 5);
  EXPECT_EQ(cursor_row(), 6);
}

}  // namespace
}  // namespace kova
