// The screen driver on a virtual screen buffer that behaves as the Win32
// console does.
#include "console/driver.h"
#include "core/quit.h"
#include "core/run_state.h"
#include "unit/console/run_console.h"

#include <gtest/gtest.h>

#include <string>

#include "console/output.h"
#include "control/exit.h"
#include "fake/fake_platform.h"

namespace kova {
namespace {

class Driver : public ::testing::Test {
 protected:
  // A console of cols x rows (buffer_rows for a buffer taller than the
  // window), set up by console_init.
  void open(int cols, int rows, uint16_t start_attr = 7, int buffer_rows = 0) {
    p.console.attach(cols, rows, start_attr, buffer_rows);
    console_init(" KOVA.EXE, Version 2.62 ");
    output_init();
  }
  std::string row(int r) const { return p.console.row_text(r); }
  platform::Coord tracked() const { return run().console.screen.cursor; }

  fake::FakePlatform p;
};

TEST_F(Driver, InitRecordsTheConsoleAndKeepsOnlyTheTwoOutputModeBits) {
  p.console.mode = 0x1F;
  open(40, 12, 0x1E);
  EXPECT_EQ(p.console.title, " KOVA.EXE, Version 2.62 ");
  EXPECT_FALSE(run().console.redirected);
  EXPECT_EQ(run().console.start_attr, 0x1E);
  EXPECT_EQ(run().console.screen_rows, 12);
  EXPECT_EQ(p.console.mode, 3u);
  ASSERT_NE(p.console.handler, nullptr);
  p.console.mode = 0;
  p.console.handler(0);  // the interrupt key: processed output and wrapping back on
  EXPECT_EQ(p.console.mode, 3u);
  EXPECT_TRUE(p.services.traces.empty());
}

TEST_F(Driver, StartAttributeZeroCountsAsLightGreyOnBlack) {
  open(20, 5, 0);
  EXPECT_EQ(run().console.start_attr, 7);
  set_text_attr(0x4E);
  restore_text_attr();
  EXPECT_EQ(p.console.attr_now, 7);
}

TEST_F(Driver, FailedTitleAndModeCallsAreTracedAndWorkGoesOn) {
  p.console.title_error = 31;
  p.console.mode_error = 87;  // each trace has the code of its own call
  open(20, 5);
  ASSERT_EQ(p.services.traces.size(), 3u);
  EXPECT_EQ(p.services.traces[0], "[31] SetConsoleTitle\n");
  EXPECT_EQ(p.services.traces[1], "[87] GetConsoleMode\n");
  EXPECT_EQ(p.services.traces[2], "[87] SetConsoleMode\n");
  EXPECT_FALSE(run().console.redirected);
  EXPECT_EQ(run().console.screen_rows, 5);
}

TEST_F(Driver, NoScreenBufferMeansRedirectedWithAnAllZeroScreen) {
  console_init(" KOVA.EXE, Version 2.62 ");  // never attached: a file
  EXPECT_TRUE(run().console.redirected);
  EXPECT_EQ(run().console.screen_rows, 0);
  EXPECT_EQ(run().console.screen.size.x, 0);
  EXPECT_EQ(run().console.screen.window.right, 0);
  EXPECT_EQ(p.console.handler, nullptr);
}

TEST_F(Driver, OnlyAMissingStandardOutputEndsTheRun) {
  {
    fake::FakePlatform q;
    q.console.output_handle_error = 6;
    q.services.error_texts[6] = "The handle is invalid.\r\n";
    try {
      console_init("t");
      FAIL() << "console_init returned";
    } catch (const FatalCondition& e) {
      EXPECT_EQ(e.status, ExitStatus::kNoConsole);
    }
    EXPECT_EQ(q.services.out, "");
    EXPECT_EQ(q.services.err, "GetStdHandle(STD_OUTPUT_HANDLE): The handle is invalid.\n");
  }
  {
    // No keyboard is no failure: a batch listing never reads a key.
    fake::FakePlatform q;
    q.console.input_handle_error = 6;
    console_init("t");
    EXPECT_EQ(q.services.out + q.services.err, "");
  }
}

TEST_F(Driver, ShortTextTakesTheFastPathInOneWrite) {
  open(20, 5);
  dgotoxy(3, 1);
  p.console.writes = 0;
  dputs("hello");
  EXPECT_EQ(p.console.writes, 1);
  EXPECT_EQ(row(1), "   hello            ");
  EXPECT_EQ(tracked().x, 8);
  EXPECT_EQ(tracked().y, 1);
}

TEST_F(Driver, LongTextWrapsExactlyAtTheBufferWidth) {
  open(10, 5);
  dgotoxy(6, 0);
  p.console.writes = 0;
  dputs("abcdefghijkl");
  EXPECT_EQ(row(0), "      abcd");
  EXPECT_EQ(row(1), "efghijkl  ");
  EXPECT_EQ(p.console.writes, 2) << "one write per row segment";
  EXPECT_EQ(tracked().x, 8);
  EXPECT_EQ(tracked().y, 1);
  EXPECT_EQ(p.console.real_cursor().x, 8);
}

// A text that fills its row to the last cell leaves the console's cursor on
// the next row: the next write goes on there, one write after another,
// and a line end after it advances once.
TEST_F(Driver, TextAfterAWriteThatFillsTheRowGoesOnOnTheNextRow) {
  open(10, 5);
  dputs("0123456789");
  EXPECT_EQ(tracked().x, 10);
  EXPECT_EQ(tracked().y, 0) << "no line advance yet";
  dputs("ab");
  dputs("cdefghij");
  dputs(" bytes");
  EXPECT_EQ(row(0), "0123456789");
  EXPECT_EQ(row(1), "abcdefghij");
  EXPECT_EQ(row(2), " bytes    ");
  EXPECT_EQ(tracked().x, 6);
  EXPECT_EQ(tracked().y, 2);
  dputs("0123");
  dnewline();
  dputs("next");
  EXPECT_EQ(row(2), " bytes0123");
  EXPECT_EQ(row(3), "next      ");
  EXPECT_EQ(p.console.real_cursor().y, 3);
}

// Names are fields of a width: one too long for its row wraps, and the
// next field or line end follows it instead of writing over its tail.
TEST_F(Driver, AFieldWiderThanTheRestOfTheRowKeepsItsTail) {
  open(10, 5);
  dputs("ab");
  dputsn("NAMEtoolongEND", 14);
  dputs(", ");
  dnewline();
  dputs("x");
  EXPECT_EQ(row(0), "abNAMEtool");
  EXPECT_EQ(row(1), "ongEND,   ");
  EXPECT_EQ(row(2), "x         ");
  EXPECT_EQ(tracked().y, 2);
}

// In UTF-8 a wide character takes two columns: with one cell left in the
// row it starts the next one, as a terminal puts it; a combining mark
// takes none.
TEST_F(Driver, AWideCharacterWithOneCellLeftStartsTheNextRow) {
  p.console.code_page = 65001;
  open(10, 5);
  dputs("123456789\xe6\x97\xa5x");
  EXPECT_EQ(row(0), "123456789 ");
  EXPECT_EQ(row(1), "\xe6\x97\xa5x       ");
  EXPECT_EQ(tracked().x, 3);
  EXPECT_EQ(tracked().y, 1);
  dputs("e\xcc\x81!");
  EXPECT_EQ(tracked().x, 5);
  EXPECT_EQ(p.console.real_cursor().x, 5);
}

TEST_F(Driver, LineFeedsAndCarriageReturnsMoveTheCursorAndAreNeverWritten) {
  open(10, 5);
  dputs("ab\ncd");
  EXPECT_EQ(row(0), "ab        ");
  EXPECT_EQ(row(1), "cd        ");
  dputs("e\rX");
  EXPECT_EQ(row(1), "Xde       ");
  EXPECT_EQ(tracked().x, 1);
  dputs("end\n");
  EXPECT_EQ(tracked().x, 0);
  EXPECT_EQ(tracked().y, 2);
  EXPECT_EQ(p.console.real_cursor().y, 2);
}

TEST_F(Driver, LineAdvanceOnTheLastRowScrollsTheWholeBufferInTheStartAttribute) {
  open(8, 3, 0x17, 6);  // a window of 3 rows on a buffer of 6
  for (int r = 0; r < 6; ++r) dputs_at(r, 0, "row" + std::to_string(r));
  dgotoxy(0, 2);
  dnewline();
  EXPECT_EQ(p.console.scrolls, 0) << "the window's last row is not the buffer's";
  dgotoxy(4, 5);
  set_text_attr(0x4E);
  dnewline();
  EXPECT_EQ(p.console.scrolls, 1);
  EXPECT_EQ(row(0), "row1    ");
  EXPECT_EQ(row(4), "row5    ");
  EXPECT_EQ(row(5), "        ");
  for (int c = 0; c < 8; ++c) EXPECT_EQ(p.console.cell(c, 5).attr, 0x17) << c;
  EXPECT_EQ(tracked().y, 5);
  EXPECT_EQ(tracked().x, 0);
}

TEST_F(Driver, TextWrappingOnTheLastRowLeavesNoEmptyRowBehind) {
  // The console scrolls by itself when the last cell is written; a second
  // scroll would open a gap.
  open(10, 4, 7);
  for (int r = 0; r < 4; ++r) dputs_at(r, 0, "r" + std::to_string(r));
  dgotoxy(0, 3);
  set_text_attr(0x2A);
  dputs("0123456789xy");
  EXPECT_EQ(row(1), "r2        ");
  EXPECT_EQ(row(2), "0123456789");
  EXPECT_EQ(row(3), "xy        ");
  EXPECT_EQ(p.console.cell(5, 3).attr, 7) << "the new last row is blank in the start attribute";
  EXPECT_EQ(tracked().y, 3);
  EXPECT_EQ(tracked().x, 2);

  // The same after a text that filled the last row exactly and a line end.
  dreturn();
  dputs("ABCDEFGHIJ");
  dnewline();
  EXPECT_EQ(row(2), "ABCDEFGHIJ");
  EXPECT_EQ(row(3), "          ");
}

TEST_F(Driver, RepeatedCharacterIsCutAt1024WithATrace) {
  open(100, 30);
  p.console.writes = 0;
  dputnchar('x', 0x80, 2000);
  ASSERT_EQ(p.services.traces.size(), 1u);
  EXPECT_EQ(p.services.traces[0], "dputnchar: count too large: 2000\n");
  int xs = 0;
  for (int r = 0; r < 30; ++r) {
    for (char c : row(r)) xs += c == 'x';
  }
  EXPECT_EQ(xs, 1024);
  EXPECT_EQ(p.console.cell(0, 0).attr, 0x80) << "exactly that byte as the attribute";
  EXPECT_EQ(tracked().y, 10);
  EXPECT_EQ(tracked().x, 24);
  EXPECT_EQ(p.console.writes, 11);

  dputnchar('y', 7, 0);
  dputnchar('y', 7, -5);
  EXPECT_EQ(p.console.writes, 11);
}

TEST_F(Driver, ClearToEndOfLineBlanksFromTheRealCursorAndStays) {
  open(12, 4, 0x1F);
  set_text_attr(0x4E);
  dputs_at(1, 0, "hello world!");
  dgotoxy(5, 1);
  dclreol();
  EXPECT_EQ(row(1), "hello       ");
  EXPECT_EQ(p.console.cell(4, 1).attr, 0x4E);
  for (int c = 5; c < 12; ++c) EXPECT_EQ(p.console.cell(c, 1).attr, 0x1F) << c;
  EXPECT_EQ(tracked().x, 5);
  EXPECT_EQ(tracked().y, 1);
  EXPECT_EQ(p.console.real_cursor().x, 5);
}

TEST_F(Driver, ClearScreenBlanksTheBufferRowByRowInTheStartAttribute) {
  open(6, 3, 0x1F, 5);
  set_text_attr(0x4E);
  for (int r = 0; r < 5; ++r) dputs_at(r, 0, "xxxxxx");
  p.console.fills = 0;
  dclrscr();
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(row(r), "      ");
    for (int c = 0; c < 6; ++c) EXPECT_EQ(p.console.cell(c, r).attr, 0x1F);
  }
  EXPECT_EQ(p.console.fills, 2 * 3 + 2) << "one fill per window row, the rest in one";
  EXPECT_EQ(tracked().x, 0);
  EXPECT_EQ(p.console.real_cursor().y, 0);
}

TEST_F(Driver, KeysComeInTheFormsOfTheRunTimeLibrary) {
  open(20, 5);
  p.console.keys = {0xE0, 0x48, 0, 0x48, 27, 'a', 0, 0x3B};
  EXPECT_EQ(get_key(), 0x48E0);
  EXPECT_EQ(get_key(), 0x4800);
  EXPECT_EQ(get_key(), 27);
  EXPECT_EQ(get_key(), 'a');
  EXPECT_EQ(get_key(), 0x3B00);
}

TEST_F(Driver, Utf8OutputCountsCharactersAndKeepsThemWholeAcrossTheWrap) {
  p.console.code_page = 65001;
  open(6, 3);
  ASSERT_TRUE(utf8_output());
  dputs("abcd\xC3\xA9\xE2\x94\x82x");  // a b c d é │ x
  EXPECT_EQ(row(0), "abcd\xC3\xA9\xE2\x94\x82");
  EXPECT_EQ(row(1), "x     ");
  EXPECT_EQ(tracked().x, 1);
  dputnchar('\xCD', 7, 3);  // the double line as UTF-8
  EXPECT_EQ(row(1), "x\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90  ");
  EXPECT_EQ(tracked().x, 4);
}

}  // namespace
}  // namespace kova

namespace kova {
namespace {

// A message on standard error moves the terminal's cursor behind the
// driver's back: the tracked cursor must follow, or the report would be
// drawn over the message.
TEST_F(Driver, AMessageOnTheSameTerminalMovesTheTrackedCursor) {
  struct Case {
    int16_t x, y;
    const char* text;
    int16_t want_x, want_y;
  };
  const Case cases[] = {
      {3, 1, "abc\nxy\n", 0, 3},
      {0, 4, "m\n", 0, 4},                                       // the last row: the terminal scrolled itself
      {5, 0, "0123456789012345678901234567890123456789", 5, 2},  // 15 + 20 + 5 columns
      {0, 0, "01234567890123456789", 0, 1},                      // a full row moves on at once
  };
  open(20, 5);
  for (const auto& c : cases) {
    dgotoxy(c.x, c.y);
    dfollow_foreign_text(c.text);
    EXPECT_EQ(tracked().x, c.want_x) << c.text;
    EXPECT_EQ(tracked().y, c.want_y) << c.text;
    EXPECT_EQ(p.console.real_cursor().x, c.want_x) << c.text;
    EXPECT_EQ(p.console.real_cursor().y, c.want_y) << c.text;
  }
}

}  // namespace
}  // namespace kova
