// What each cell shows: size fields, attributes, dates and name colours.
#include "listing/cells.h"
#include "core/run_state.h"
#include "listing/cell_format.h"
#include "unit/console/run_console.h"

#include <set>
#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "listing/layout.h"
#include "listing_fixture.h"

namespace kova::test {
namespace {

class Cells : public ListingTest {};

// One size with its option and the expected field. A unit of 0 means no letter, and the text then
// ends in a blank where the letter would stand.
struct SizeCase {
  uint64_t size;
  uint8_t sizeopt;
  const char* text;
  char unit;
};

TEST(SizeFields, TwoColumnThresholdsTestTheSizeFirst) {
  const SizeCase cases[] = {
      {0, 0, "     0 ", 0},        {999999, 0, "999999 ", 0},    {1000000, 0, " 1000", 'K'},
      {99999999, 0, "99999", 'K'}, {100000000, 0, "  100", 'M'}, {100000000, 1, "  100", 'M'},
      {999, 1, "    0", 'K'},      {999, 2, "    0", 'M'},
  };
  for (const auto& c : cases) {
    const SizeField f = size_field_2col(c.size, static_cast<SizeUnit>(c.sizeopt));
    EXPECT_EQ(f.text, c.text) << c.size << " opt " << int(c.sizeopt);
    EXPECT_EQ(f.unit, c.unit) << c.size << " opt " << int(c.sizeopt);
  }
}

// Past 99999 megabytes the cell switches unit instead of growing: every
// two- and four-column cell keeps its seven characters.
TEST(SizeFields, TwoColumnSizesSwitchUnitWhereMegabytesNoLongerFit) {
  const SizeCase cases[] = {
      {99999999999ULL, 0, "99999", 'M'},         {100000000000ULL, 0, "  100", 'G'},
      {200000000000ULL, 0, "  200", 'G'},        {200000000000ULL, 2, "  200", 'G'},
      {5000000000000ULL, 0, " 5000", 'G'},       {99999999999999ULL, 0, "99999", 'G'},
      {100000000000000ULL, 0, "  100", 'T'},     {99999999999999999ULL, 0, "99999", 'T'},
      {1000000000000000000ULL, 0, " 1000", 'P'}, {18446744073709551615ULL, 0, "18446", 'P'},
  };
  for (const auto& c : cases) {
    const SizeField f = size_field_2col(c.size, static_cast<SizeUnit>(c.sizeopt));
    EXPECT_EQ(f.text, c.text) << c.size << " opt " << int(c.sizeopt);
    EXPECT_EQ(f.unit, c.unit) << c.size << " opt " << int(c.sizeopt);
  }
}

TEST(SizeFields, OneColumnUsesThousandsSeparators) {
  const SizeCase cases[] = {
      {1234567, 0, "     1,234,567 ", 0},
      {1234567, 1, "        1,234", 'K'},
      {1234567, 2, "            1", 'M'},
      {18446744073709551615ULL, 0, "18,446,744,073,709,551,615 ", 0},  // wider than the field: not cut
  };
  for (const auto& c : cases) {
    const SizeField f = size_field_1col(c.size, static_cast<SizeUnit>(c.sizeopt));
    EXPECT_EQ(f.text, c.text) << c.size;
    EXPECT_EQ(f.unit, c.unit) << c.size;
  }
}

TEST(Attributes, LettersInFixedOrderOrTheWordInHex) {
  // 0x427 is 0x400 + 0x20 + 4 + 2 + 1, which gives l, a, s, h and r in their fixed places, and
  // 0x410 gives d and l. The hex form also shows bits that have no letter, such as 0x2000.
  EXPECT_EQ(attribute_field(0x20, false), "a_____ ");
  EXPECT_EQ(attribute_field(0x427, false), "a_shrl ");
  EXPECT_EQ(attribute_field(0x410, false), "_d___l ");
  EXPECT_EQ(attribute_field(0x2021, true), "00002021 ");
}

TEST_F(Cells, UnitLettersToggleTheIntensityOfTheSizeColor) {
  p.console.attach(80, 25);
  console_init("kova");
  output_init();
  run().settings.color = 1;  // colour mode: the console records each cell's attribute
  const file_entry& big = add("big.iso", 200000000);
  print_cell_4col(big, CellSource{context()});
  flush_output();
  EXPECT_EQ(p.console.row_text(0).substr(0, 14), "  200M big.iso");
  EXPECT_EQ(p.console.cell(1, 0).attr, run().settings.colorsize);
  EXPECT_EQ(p.console.cell(5, 0).attr, run().settings.colorsize ^ 8);
}

// Every field of every cell starts where the cell table says (the layout
// and the target lines rely on it): each field has a colour of its own.
TEST_F(Cells, FieldsStartWhereTheCellTableSays) {
  p.console.attach(120, 25);
  console_init("kova");
  output_init();
  run().settings.color = 1;
  const Settings& s = run().settings;
  file_entry& f = add("name.txt", 1234);
  f.ext_color = 0x0B;
  for (const CellFormat* c : {&kOneColumnCell, &kTwoColumnCell, &kFourColumnCell, &kSixColumnCell}) {
    const int row = cursor_row();
    c->print(f, CellSource{context(), {}, nullptr, 10});
    new_line();
    flush_output();
    const auto field = [&](int from, int width, uint8_t attr) {
      if (width == 0) return;
      EXPECT_EQ(p.console.cell(from, row).attr, attr) << "format of name at " << c->name_at() << ", column " << from;
      EXPECT_EQ(p.console.cell(from + width - 1, row).attr, attr) << "format of name at " << c->name_at();
    };
    field(0, c->size_width, s.colorsize);
    field(c->attr_at(), c->attr_width, s.colorattr);
    field(c->date_at(), c->date_width, s.colordate);
    field(c->time_at(), c->time_width, s.colortime);
    field(c->name_at(), 8, 0x0B);
    EXPECT_EQ(c->fixed(), static_cast<uint32_t>(c->name_at()) + 1);
  }
}

TEST_F(Cells, OneColumnCellShowsEverythingAndTheTimeInLocalFields) {
  // 2026-03-04 05:06:07 UTC as FILETIME ticks; the fake converts as UTC.
  const uint64_t t = 13417074367ULL * 10000000ULL;
  file_entry& f = add("notes.txt", 1234567);
  f.ftime = t;
  file_entry& d = add("docs", 0, true, 0);
  d.ftime = t;
  print_cell_1col(f, CellSource{context()});
  new_line();
  print_cell_1col(d, CellSource{context()});
  new_line();
  run().settings.long_attr = 1;
  run().settings.sizeopt = 1;
  print_cell_1col(f, CellSource{context()});
  new_line();
  const auto out = lines(take());
  EXPECT_EQ(out[0], "     1,234,567 a_____ Mar 04, 2026 05:06:07 notes.txt");
  EXPECT_EQ(out[1], "               _d____ Mar 04, 2026 05:06:07 docs");
  EXPECT_EQ(out[2], "        1,234K 00000020 Mar 04, 2026 05:06:07 notes.txt");
}

// The conversions are kept by second in a small cache: times that come
// back after others, and seconds that share a slot of it, still show as
// their own.
TEST_F(Cells, EachTimeShowsItsOwnSecondWhateverCameBefore) {
  const uint64_t base = 13417074367ULL;  // 2026-03-04 05:06:07 UTC
  std::string expected;
  for (uint64_t i = 0; i < 300; ++i) {
    // 150 seconds, each twice, in an order that mixes them; a sub-second
    // part where the second recurs.
    const uint64_t second = base + (i * 37) % 150 + ((i * 37) % 150 % 2) * ListingState::kTimeSlots * 3;
    file_entry& f = add("f");
    f.ftime = second * 10000000ULL + (i % 2) * 1234567;
    print_cell_2col(f, CellSource{context(), {}, nullptr, 1});
    new_line();
    const platform::CalendarTime c = *platform::clock().to_local(f.ftime);
    char want[32];
    std::snprintf(want, sizeof want, "%02d:%02d", c.hour, c.minute);
    expected += want;
    expected += '\n';
  }
  std::string shown;
  for (const std::string& line : lines(take())) shown += line.substr(17, 5) + "\n";
  EXPECT_EQ(shown, expected);
}

TEST_F(Cells, TwoColumnCellAndTheNameFiller) {
  file_entry& f = add("a.c", 999999);
  f.ftime = 13417074367ULL * 10000000ULL;
  print_cell_2col(f, CellSource{context(), {}, nullptr, 6});
  print_cell_2col(add("dir", 0, true), CellSource{context(), {}, nullptr, 6});
  print_cell_6col(f, CellSource{context(), {}, nullptr, 2});  // narrower than the name: no filler
  EXPECT_EQ(take(), "999999 04-Mar-26 05:06 a.c    [DIR] 01-Jan-01 00:00 dir   a.c");
}

// A cell goes to the output its context names, not to the run's: a
// listing can be printed into an output of its own.
TEST_F(Cells, CellGoesToTheOutputTheContextNames) {
  OutputState own;
  ConsoleState console;
  console.redirected = true;
  const Settings settings = run().settings;
  const ListingContext into{settings, run().line_drawing, run().columns, run().listing, Output{own, console, settings}};
  print_cell_6col(add("own.txt", 5), CellSource{into, {}, nullptr, 10});
  EXPECT_EQ(own.out, "own.txt   ");
  EXPECT_EQ(own.plain_col, 10);
  EXPECT_EQ(take(), "");
  EXPECT_EQ(run().output.plain_col, 0);
}

TEST_F(Cells, UnconvertibleTimeShowsZerosInJanuary) {
  file_entry& f = add("odd", 1);
  f.ftime = 0x8000000000000000ULL;  // the fake cannot convert it
  print_cell_1col(f, CellSource{context()});
  print_cell_2col(f, CellSource{context()});
  EXPECT_EQ(take(), "             1 a_____ Jan 00, 0000 00:00:00 odd     1 00-Jan-00 00:00 odd");
}

TEST_F(Cells, NameColorFromAttributesDirectoryOrExtension) {
  file_entry& ro = add("ro.txt", 1, false, 0x21);
  ro.ext_color = 3;
  file_entry& dir = add("d", 0, true, 0x12);
  EXPECT_EQ(name_color(ro, run().settings), 3) << "showSHRfiles off keeps the extension colour";
  EXPECT_EQ(name_color(dir, run().settings), run().settings.colordir);
  run().settings.showSHRfiles = 1;
  EXPECT_EQ(name_color(ro, run().settings), 1 | run().settings.colorSHR);
  EXPECT_EQ(name_color(dir, run().settings), 2 | run().settings.colorSHR);
}

// On a UTF-8 console a wide name takes two columns a character and a
// combining mark none: the frames of the four-column form stay in line.
TEST(WideNames, FourColumnFramesStayInLine) {
  fake::FakePlatform p;
  p.console.attach(80, 40);
  p.console.code_page = 65001;
  p.fs.add_file("C:\\WORK\\\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt", 1);  // 日本語.txt
  p.fs.add_file("C:\\WORK\\cafe\xcc\x81.c", 2);                            // café with a mark
  p.fs.add_file("C:\\WORK\\plain.txt", 3);
  p.fs.add_file("C:\\WORK\\other.h", 4);
  p.fs.add_file("C:\\WORK\\more.doc", 5);
  ASSERT_EQ(p.run({"kova", "-4", "-p"}), 0);
  std::set<std::vector<int>> bars;
  for (int r = 0; r < 40; ++r) {
    std::vector<int> at;
    bool names = false;
    for (int c = 0; c < 80; ++c) {
      const std::string t = p.console.cell(c, r).text();
      if (t == "\xe2\x94\x82") at.push_back(c);  // │
      if (t == "p" || t == "\xe6\x97\xa5" || t == "o" || t == "m") names = true;
    }
    if (names && !at.empty()) bars.insert(at);
  }
  ASSERT_FALSE(bars.empty());
  EXPECT_EQ(bars.size(), 1u) << "every row has its bars in the same columns";
}

}  // namespace
}  // namespace kova::test
