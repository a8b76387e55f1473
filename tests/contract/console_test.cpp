// The console on the fake screen buffer and on the real backends: the calls
// the screen driver makes (cursor, colours, writes that wrap or fill a row,
// the buffer's own scroll, the scroll call, row fills, the title) must
// leave the same screen, characters and colours, with the cursor where the
// backend says it is. On POSIX the terminal backend draws on a
// pseudo-terminal and a terminal model reads the screen back. The Win32
// console is read back cell by cell; under wine it exists only on a
// terminal, so the test contract_console runs these cases on one and the
// plain contract run skips them.
//
// Left out, as a terminal cannot do them and the driver never asks: a fill
// of characters without the fill of attributes over the same cells (the
// terminal draws it in the current colours) or the other way round, scrolls
// other than whole rows upward or with a fill character other than a
// blank, wrap at the end of a line turned off, and control characters or
// bytes that are not UTF-8 in a write (names are made safe before).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "contract/screen.h"
#include "fake/fake_console.h"
#include "platform/console.h"

#ifdef _WIN32
#include <cstdlib>

#include "contract/backends.h"
#include "contract/win32_screen.h"
#include "platform/platform.h"
#else
#include "contract/pty_screen.h"
#endif

namespace kova::contract {
namespace {

using platform::Coord;
using platform::SmallRect;

constexpr int kCols = 10;
constexpr int kRows = 4;

struct ConsoleCase {
  const char* name;
  std::function<void(platform::Console&)> run;
  std::vector<std::string> rows;  // the characters of each row, trailing blanks cut
  Coord cursor;
  std::string title;
};

void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.name; }

void write_at(platform::Console& con, Coord at, uint16_t attr, const char* text) {
  con.set_cursor(at);
  con.set_attribute(attr);
  con.write(text);
}

// A row of text in its own colours on every row.
void paint_rows(platform::Console& con) {
  write_at(con, Coord{0, 0}, 0x1E, "row0");
  write_at(con, Coord{0, 1}, 0x2F, "row1");
  write_at(con, Coord{0, 2}, 0x0C, "row2");
  write_at(con, Coord{0, 3}, 0x70, "row3");
}

const std::vector<ConsoleCase>& cases() {
  static const std::vector<ConsoleCase> all = {
      {"CursorThenWrite",
       [](platform::Console& con) {
         write_at(con, Coord{3, 1}, 7, "abc");
         write_at(con, Coord{0, 3}, 7, "z");
       },
       {"", "   abc", "", "z"},
       Coord{1, 3},
       ""},
      {"CursorOutsideRefused",
       [](platform::Console& con) {
         con.set_cursor(Coord{2, 2});
         con.set_cursor(Coord{kCols, 0});
         con.set_cursor(Coord{-1, 0});
         con.set_cursor(Coord{0, kRows});
         con.write("x");
       },
       {"", "", "  x", ""},
       Coord{3, 2},
       ""},
      {"Attributes",
       [](platform::Console& con) {
         // Bright colours on both sides, a coloured blank, bits above the
         // colours (not drawn), and back to the default.
         for (const auto& [attr, text] : std::vector<std::pair<uint16_t, const char*>>{{0x1E, "ab"},
                                                                                       {0x4F, "c"},
                                                                                       {0xF0, "d"},
                                                                                       {0x8E, "e"},
                                                                                       {0x20, " "},
                                                                                       {0x801E, "f"},
                                                                                       {0x07, "g"},
                                                                                       {0x0A, "h"}}) {
           con.set_attribute(attr);
           con.write(text);
         }
       },
       {"abcde fgh"},
       Coord{9, 0},
       ""},
      {"WriteWrapsAtWidth",
       [](platform::Console& con) {
         write_at(con, Coord{6, 0}, 0x1F, "abcdefgh");
       },
       {"      abcd", "efgh"},
       Coord{4, 1},
       ""},
      {"WriteOfRowWidthMovesOn",
       [](platform::Console& con) {
         write_at(con, Coord{0, 1}, 0x2E, "0123456789");
         con.set_attribute(0x07);
         con.write("X");
       },
       {"", "0123456789", "X"},
       Coord{1, 2},
       ""},
      {"WrapOnLastRowScrolls",
       [](platform::Console& con) {
         paint_rows(con);
         write_at(con, Coord{5, 3}, 0x4E, "abcdefgh");
       },
       {"row1", "row2", "row3 abcde", "fgh"},
       Coord{3, 3},
       ""},
      {"RowWidthOnLastRowScrolls",
       [](platform::Console& con) {
         paint_rows(con);
         write_at(con, Coord{0, 3}, 0x5F, "0123456789");
         con.set_attribute(0x07);
         con.write("Y");
       },
       {"row1", "row2", "0123456789", "Y"},
       Coord{1, 3},
       ""},
      {"LastCellScrolls",
       [](platform::Console& con) {
         paint_rows(con);
         write_at(con, Coord{kCols - 1, kRows - 1}, 0x1F, "Z");
       },
       {"row1", "row2", "row3     Z", ""},
       Coord{0, 3},
       ""},
      {"LongWriteScrollsOnTheWay",
       [](platform::Console& con) {
         paint_rows(con);
         write_at(con, Coord{0, 2}, 0x3E, "abcdefghijklmnopqrstuvwxy");
       },
       {"row1", "abcdefghij", "klmnopqrst", "uvwxy"},
       Coord{5, 3},
       ""},
      {"ScrollWholeBufferUp",
       [](platform::Console& con) {
         paint_rows(con);
         con.set_cursor(Coord{5, 1});
         con.scroll(SmallRect{0, 1, kCols - 1, kRows - 1}, Coord{0, 0}, ' ', 0x4F);
         con.set_attribute(0x0E);
         con.write("!");
       },
       {"row1", "row2 !", "row3", ""},
       Coord{6, 1},
       ""},
      {"ScrollBelowTopRow",
       [](platform::Console& con) {
         paint_rows(con);
         con.set_cursor(Coord{0, 0});
         con.scroll(SmallRect{0, 2, kCols - 1, kRows - 1}, Coord{0, 1}, ' ', 0x17);
       },
       {"row0", "row2", "row3", ""},
       Coord{0, 0},
       ""},
      {"ScrollUpperRows",
       [](platform::Console& con) {
         paint_rows(con);
         con.set_cursor(Coord{2, 3});
         con.scroll(SmallRect{0, 1, kCols - 1, 2}, Coord{0, 0}, ' ', 0x30);
       },
       {"row1", "row2", "", "row3"},
       Coord{2, 3},
       ""},
      {"ScrollTwoRows",
       [](platform::Console& con) {
         paint_rows(con);
         con.scroll(SmallRect{0, 2, kCols - 1, kRows - 1}, Coord{0, 0}, ' ', 0x60);
       },
       {"row2", "row3", "", ""},
       Coord{4, 3},
       ""},
      {"FillRowByRow",
       [](platform::Console& con) {
         paint_rows(con);
         for (int16_t row = 1; row <= 2; ++row) {
           con.fill_char(' ', kCols, Coord{0, row});
           con.fill_attribute(0x1F, kCols, Coord{0, row});
         }
         con.set_cursor(Coord{1, 1});
         con.set_attribute(0x1F);
         con.write("in");
       },
       {"row0", " in", "", "row3"},
       Coord{3, 1},
       ""},
      {"FillToRowEndAndBeyondBuffer",
       [](platform::Console& con) {
         paint_rows(con);
         con.set_cursor(Coord{1, 0});
         con.fill_char('-', kCols - 2, Coord{2, 0});  // to the end of the row
         con.fill_attribute(0x5E, kCols - 2, Coord{2, 0});
         con.fill_char('#', 1000, Coord{7, 2});  // clipped at the end of the buffer
         con.fill_attribute(0x2A, 1000, Coord{7, 2});
         con.write("X");
       },
       {"rX--------", "row1", "row2   ###", "##########"},
       Coord{2, 0},
       ""},
      {"FillOfRows",
       [](platform::Console& con) {
         paint_rows(con);
         con.fill_char(' ', 2 * kCols, Coord{0, 1});  // two rows in one call
         con.fill_attribute(0x07, 2 * kCols, Coord{0, 1});
       },
       {"row0", "", "", "row3"},
       Coord{4, 3},
       ""},
      {"Utf8WrapsByCharacters",
       [](platform::Console& con) {
         con.set_output_code_page(65001);
         write_at(con, Coord{7, 0}, 0x1B, "\xC3\xA9\xE2\x82\xAC\xC3\xA9\xC3\xA9");
       },
       {"       \xC3\xA9\xE2\x82\xAC\xC3\xA9", "\xC3\xA9"},
       Coord{1, 1},
       ""},
      {"Title",
       [](platform::Console& con) {
         con.set_title("KOVA - C:\\WORK\\caf\xC3\xA9");
         con.write("t");
       },
       {"t"},
       Coord{1, 0},
       "KOVA - C:\\WORK\\caf\xC3\xA9"},
  };
  return all;
}

std::string cursor_text(Coord c) { return std::to_string(c.x) + ";" + std::to_string(c.y); }

// As the screen driver starts: the buffer's size, then its own cursor. The
// report is the cursor and attribute the console gives at the end.
std::string run_case(platform::Console& con, const ConsoleCase& c) {
  auto start = con.screen_buffer_info();
  if (!start) return "no screen buffer";
  const platform::ScreenBufferInfo& info = *start;
  if (info.size.x != kCols || info.size.y != kRows) {
    return "size " + std::to_string(info.size.x) + "x" + std::to_string(info.size.y);
  }
  con.set_cursor(Coord{0, 0});
  c.run(con);
  auto end = con.screen_buffer_info();
  if (!end) return "no screen buffer at the end";
  return cursor_text(end->cursor) + " " + std::to_string(end->attributes);
}

Screen fake_screen(const ConsoleCase& c, std::string& report, bool as_wine = false) {
  fake::FakeConsole con;
  con.attach(kCols, kRows);
  con.own_scroll_fills_7 = as_wine;
  report = run_case(con, c);
  Screen s(kCols, kRows);
  for (int r = 0; r < kRows; ++r) {
    for (int col = 0; col < kCols; ++col) {
      const fake::Cell& cell = con.cell(col, r);
      s.at(col, r) = ScreenCell{cell.text(), static_cast<uint8_t>(cell.attr & 0xFF)};
    }
  }
  s.cursor = con.real_cursor();
  s.title = con.title;
  return s;
}

void expect_case(const Screen& s, const ConsoleCase& c) {
  for (int r = 0; r < kRows; ++r) {
    const std::string want = r < static_cast<int>(c.rows.size()) ? c.rows[static_cast<size_t>(r)] : "";
    EXPECT_EQ(s.row_text(r), want) << "row " << r << "\n" << s.drawn();
  }
  EXPECT_EQ(cursor_text(s.cursor), cursor_text(c.cursor));
  EXPECT_EQ(s.title, c.title);
}

class ConsoleContract : public ::testing::TestWithParam<ConsoleCase> {};

TEST_P(ConsoleContract, FakeScreenBuffer) {
  std::string report;
  expect_case(fake_screen(GetParam(), report), GetParam());
}

#ifndef _WIN32
TEST_P(ConsoleContract, TerminalMatchesFake) {
  const ConsoleCase& c = GetParam();
  const PtyRun run = run_in_pty(kCols, kRows, [&c](platform::Console& con) { return run_case(con, c); });
  ASSERT_EQ(run.error, "") << run.bytes;
  EXPECT_TRUE(run.unknown.empty()) << testing::PrintToString(run.unknown);
  expect_case(run.screen, c);
  // The backend's own idea of the cursor is where the terminal has it, and
  // it reports what the fake does.
  EXPECT_EQ(run.report.substr(0, run.report.find(' ')), cursor_text(run.screen.cursor));
  std::string fake_report;
  const Screen fake = fake_screen(c, fake_report);
  EXPECT_EQ(run.report, fake_report);
  EXPECT_EQ(run.screen.drawn(), fake.drawn()) << "terminal (first) and fake screen differ";
}
#else
TEST_P(ConsoleContract, Win32ConsoleMatchesFake) {
  const ConsoleCase& c = GetParam();
  std::string why;
  if (!reset_console(kCols, kRows, why)) {
    // Only the run on a pseudo-terminal asks for the console.
    if (std::getenv("KOVA_CONSOLE_CONTRACT") != nullptr) FAIL() << why;
    GTEST_SKIP() << why;
  }
  const std::string report = run_case(*platform::native().console, c);
  const Screen real = read_console(kCols, kRows);
  std::string why_not;
  reset_console(kCols, kRows, why_not);
  expect_case(real, c);
  std::string fake_report;
  const Screen fake = fake_screen(c, fake_report, running_on_wine());
  EXPECT_EQ(report, fake_report);
  EXPECT_EQ(real.drawn(), fake.drawn()) << "console (first) and fake screen differ";
}
#endif

INSTANTIATE_TEST_SUITE_P(Console, ConsoleContract, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<ConsoleCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace kova::contract
