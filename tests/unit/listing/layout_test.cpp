// Cells per line and their widths, and the two fills.
#include "listing/layout.h"
#include "core/run_state.h"
#include "unit/console/run_console.h"

#include <algorithm>
#include <string>
#include <vector>

#include "listing/display.h"
#include "listing_fixture.h"

namespace kova::test {
namespace {

class Layout : public ListingTest {};

// The expected figures follow from the line width. A six-column cell is just the name, so a name
// of 12 takes 13 with its separator and 80 / 13 gives 6 cells. Format 2 adds 23 characters to the
// name and format 4 adds 7, so a name of 17 in format 2 needs 41 and only one cell fits in 80.
// Room left over widens the cells: format 4 at 132 gives 6 cells of 132 / 6 - 1 = 21, with a name
// field of 14.
struct ColumnsCase {
  int32_t columns;
  uint32_t widest;
  int window;  // 0: redirected
  uint32_t cells;
  int32_t cell;
  int32_t name_field;
};

TEST_F(Layout, ComputeColumnsByFormatWidthAndWidestName) {
  const ColumnsCase cases[] = {
      {1, 12, 0, 1, 79, 0},  {1, 12, 132, 1, 131, 0},  // the one-column cell spans the line
      {2, 12, 0, 2, 39, 16}, {2, 16, 0, 2, 39, 16},   {2, 17, 0, 1, 79, 56},
      {2, 60, 0, 1, 79, 56},  // not even one cell fits: still one
      {4, 12, 0, 4, 19, 12}, {4, 12, 132, 6, 21, 14}, {4, 200, 0, 1, 79, 72},
      {6, 12, 0, 6, 12, 12}, {6, 25, 0, 3, 25, 25},   {6, 1, 0, 40, 1, 1},
      {3, 12, 0, 6, 12, 12},  // any other value lays out like the six-column format
  };
  for (const auto& c : cases) {
    run().files.clear();
    add(std::string(c.widest, 'n'));
    add("x");
    run().columns = c.columns;
    if (c.window != 0) {
      run().console.redirected = false;
      run().console.screen.window = {0, 0, static_cast<int16_t>(c.window - 1), 24};
    } else {
      run().console.redirected = true;
    }
    const CellLayout l =
        compute_columns(cell_format(c.columns), listing_width(run_output()), measure_list(run().files, 0).widest);
    EXPECT_EQ(l.cells_per_line, c.cells) << c.columns << " " << c.widest << " " << c.window;
    EXPECT_EQ(l.cell_width, c.cell) << c.columns << " " << c.widest << " " << c.window;
    if (c.columns != 1) {
      EXPECT_EQ(l.name_field_width, c.name_field) << c.columns << " " << c.widest;
    }
  }
}

// Seven names of 25 characters give three six-column cells of 25 on a line.
class SevenInThree : public Layout {
 protected:
  void SetUp() override {
    for (char c = '1'; c <= '7'; ++c) add(std::string(24, 'f') + c);
    run().columns = 6;
  }
  // take() empties the captured output, so call this once per listing. The output must have at
  // least six lines, or the two iterators would cross.
  std::vector<std::string> body() {
    const auto all = lines(take());
    // Header: asterisk rule, directory line, frame; footer: frame, totals, capacity.
    return std::vector<std::string>(all.begin() + 3, all.end() - 3);
  }
  static std::string n(char c) { return std::string(24, 'f') + c; }
};

TEST_F(SevenInThree, VerticalFillRunsDownTheColumnsLeftmostTallest) {
  display_files(context(), run().files, run().specs.spec_dir, run().volume);
  const std::string blank(25, ' ');
  EXPECT_EQ(body(),
            (std::vector<std::string>{n('1') + "|" + n('4') + "|" + n('6'), n('2') + "|" + n('5') + "|" + n('7'),
                                      n('3') + "|" + blank + "|" + blank}));
}

TEST_F(SevenInThree, HorizontalFillRunsAcrossAndEndsWithOneSeparator) {
  run().settings.horz = 1;
  display_files(context(), run().files, run().specs.spec_dir, run().volume);
  EXPECT_EQ(body(), (std::vector<std::string>{n('1') + "|" + n('2') + "|" + n('3'),
                                              n('4') + "|" + n('5') + "|" + n('6'), n('7') + "|"}));
}

TEST_F(Layout, FewerEntriesThanCellsMakeOneLine) {
  add("a.c");
  add("b.c");
  run().columns = 6;  // 20 cells of 3 on 80 columns
  display_files(context(), run().files, run().specs.spec_dir, run().volume);
  std::string padded = "a.c|b.c";
  for (int k = 2; k < 20; ++k) padded += "|   ";
  EXPECT_EQ(lines(take())[3], padded);
  run().settings.horz = 1;
  display_files(context(), run().files, run().specs.spec_dir, run().volume);
  EXPECT_EQ(lines(take())[3], "a.c|b.c|");
}

TEST_F(Layout, VerticalFillKeepsEveryNameWhenMoreThanTwentyCellsFit) {
  // One-character names give 40 cells on 80 columns; the fill keeps 20.
  for (int i = 0; i < 45; ++i) add(std::string(1, static_cast<char>('!' + i)));
  run().columns = 6;
  display_files(context(), run().files, run().specs.spec_dir, run().volume);
  const auto all = lines(take());
  const std::vector<std::string> rows(all.begin() + 3, all.end() - 3);
  ASSERT_EQ(rows.size(), 3u);
  std::string seen;
  for (const auto& r : rows) {
    EXPECT_EQ(r.size(), 39u) << "20 cells of 1 and 19 separators";
    for (size_t i = 0; i < r.size(); i += 2) seen += r[i];
  }
  // Down the columns: 3, 3, 3, 3, 3 and then 2 per column.
  EXPECT_EQ(seen.substr(0, 3), std::string("!$'"));
  std::string names(seen);
  names.erase(std::remove(names.begin(), names.end(), ' '), names.end());
  std::sort(names.begin(), names.end());
  std::string expected;
  for (int i = 0; i < 45; ++i) expected += static_cast<char>('!' + i);
  EXPECT_EQ(names, expected);
}

TEST_F(Layout, GroupedFormOneLinePerExtensionAndWrapsAtTheWidth) {
  add("a.c");
  add("b.c");
  add("c.h");
  run().settings.horz = 2;
  run().columns = 0;
  display_files(context(), run().files, run().specs.spec_dir, run().volume);
  auto out = lines(take());
  EXPECT_EQ(out[3], ".c: a, b");
  EXPECT_EQ(out[4], ".h: c");
  EXPECT_EQ(out[2], std::string(80, '=')) << "no layout: no marks";

  run().files.clear();
  for (int i = 0; i < 12; ++i) add(std::string(9, static_cast<char>('a' + i)) + ".txt");
  add("x");
  display_files(context(), run().files, run().specs.spec_dir, run().volume);
  out = lines(take());
  // The counter starts at E + 4 + 9 and grows by 11: the seventh name passes 80.
  EXPECT_EQ(out[3], ".txt: aaaaaaaaa, bbbbbbbbb, ccccccccc, ddddddddd, eeeeeeeee, fffffffff, ");
  EXPECT_EQ(out[4], "      ggggggggg, hhhhhhhhh, iiiiiiiii, jjjjjjjjj, kkkkkkkkk, lllllllll");
  EXPECT_EQ(out[5], "    : x");
}

TEST_F(Layout, GroupedFirstNameWiderThanTheLineIsStillPrinted) {
  add(std::string(100, 'w') + ".c");
  add("v.c");
  run().settings.horz = 2;
  run().columns = 0;
  display_files(context(), run().files, run().specs.spec_dir, run().volume);
  const auto out = lines(take());
  EXPECT_EQ(out[3], ".c: " + std::string(100, 'w') + ", ");
  EXPECT_EQ(out[4], "    v");
}

TEST_F(Layout, ColorsOfTheGroupedFormAndOfTheVerticalFillsFrame) {
  p.console.attach(80, 25);
  console_init("kova");
  output_init();
  run().settings.color = 1;  // colour mode: the console records each cell's attribute
  run().settings.pause = 0;
  add("dd.c", 0, true).ext_color = 0x15;  // a directory: its label keeps the extension colour
  add("ff.c", 5).ext_color = 0x16;
  add("gg.h", 5).ext_color = 0x17;
  run().settings.horz = 2;
  run().columns = 0;
  display_files(context(), run().files, run().specs.spec_dir, run().volume);
  flush_output();
  auto attrs = [&](int row, int from, int to) {
    std::vector<int> out;
    for (int x = from; x < to; ++x) out.push_back(p.console.cell(x, row).attr);
    return out;
  };
  ASSERT_EQ(p.console.row_text(3).substr(0, 10), ".c: dd, ff");
  const int dir = run().settings.colordir;
  // Label in the first entry's extension colour, the name in colordir, the
  // comma and the next name in that entry's colour.
  EXPECT_EQ(attrs(3, 0, 10), (std::vector<int>{0x15, 0x15, 0x15, 0x15, dir, dir, 0x16, 0x16, 0x16, 0x16}));

  p.console.attach(80, 25);
  console_init("kova");
  output_init();
  run().settings.color = 1;
  run().settings.horz = 0;
  run().columns = 6;  // 20 cells of 4: the last 17 are blank
  display_files(context(), run().files, run().specs.spec_dir, run().volume);
  flush_output();
  ASSERT_EQ(p.console.row_text(3).substr(0, 20), "dd.c|ff.c|gg.h|    |");
  const int frame = run().settings.colorframe;
  EXPECT_EQ(attrs(3, 0, 20), (std::vector<int>{dir,  dir,  dir,  dir,  frame, 0x16,  0x16,  0x16,  0x16,  frame,
                                               0x17, 0x17, 0x17, 0x17, frame, frame, frame, frame, frame, frame}));
}

// A window wider than one console run (1024): the rule spans the window
// and blank cells and name padding keep the dividers in their columns.
TEST_F(Layout, ColorConsoleWiderThanARunKeepsRulesAndDividersWhole) {
  p.console.attach(2200, 25);
  console_init("kova");
  output_init();
  run().settings.color = 1;
  run().settings.pause = 0;
  add(std::string(1060, 'a') + ".c", 5);
  add("b.c", 5);  // its padding is longer than a run too
  add("c.c", 5);
  run().columns = 2;  // two cells of 1099: the second column's second row is blank
  display_files(context(), run().files, run().specs.spec_dir, run().volume);
  flush_output();
  EXPECT_EQ(p.console.row_text(0), std::string(2199, '*') + " ");
  const int divider = run().listing.layout.cell_width;
  ASSERT_GT(divider, 1024);
  for (int row : {3, 4}) {
    const std::string text = p.console.row_text(row);
    EXPECT_EQ(text[static_cast<size_t>(divider)], '|') << "row " << row;
    EXPECT_EQ(
        text.substr(static_cast<size_t>(divider) + 1, 2199 - divider - 1).find_first_not_of(' ') == std::string::npos,
        row == 4)
        << "row " << row;
  }
}

}  // namespace
}  // namespace kova::test
