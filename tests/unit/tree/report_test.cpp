#include "tree/report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "console/driver.h"
#include "console/output.h"
#include "core/run_state.h"
#include "fake/fake_platform.h"
#include "unit/console/run_console.h"

namespace kova::test {
namespace {

constexpr uint64_t kCluster = 4096;

class TreeReport : public ::testing::Test {
 protected:
  // Colour is switched off in both the run's settings and the tree's own, and the colour test has
  // to turn both on again. The drawing characters are distinct letters, so the expected rules show
  // which joint was used: T where a divider starts below, B where it ends, + where it crosses.
  TreeReport() {
    run().console.redirected = true;
    run().settings.color = 0;
    o.settings.color = 0;
    o.settings.low_ascii = 1;
    o.settings.list_mode = 1;
    o.line_drawing = LineDrawing{'=', '|', 'T', 'B', '+'};
    volume.label = "LBL";
    volume.total_bytes = 2000;
    volume.free_bytes = 1000;
  }

  // A directory of one cluster (a leaf, unless children are added); its
  // ancestors' cumulative counts grow with it.
  TreeNode& dir(const std::string& name, TreeNode* parent = nullptr) {
    // A deque keeps references to its elements valid when it grows at the end. The tree links and
    // the references held by the tests rely on that.
    TreeNode& n = nodes.emplace_back();
    n.name = name;
    n.own_disk = n.cum_disk = kCluster;
    if (parent != nullptr) {
      // Walks to the null link at the end of the sibling list, so children keep the order of the
      // calls; with no children yet, that link is parent->child itself.
      TreeNode** link = &parent->child;
      while (*link != nullptr) link = &(*link)->next;
      *link = &n;
      parent->own_dirs += 1;
      // The new directory counts once for each ancestor up to the root, with one cluster of disk
      // space. own_dirs grows in the direct parent alone.
      for (TreeNode* up = parent; up != nullptr; up = parent_of(up)) {
        up->cum_dirs += 1;
        up->cum_disk += kCluster;
      }
    }
    return n;
  }
  // Finds the parent by looking for n in each node's child list. The root is in none of them, so
  // the null result ends the walk in dir().
  TreeNode* parent_of(TreeNode* n) {
    for (TreeNode& m : nodes) {
      for (TreeNode* c = m.child; c != nullptr; c = c->next) {
        if (c == n) return &m;
      }
    }
    return nullptr;
  }

  // The report's lines.
  std::vector<std::string> report(TreeNode& root, const std::string& dir = "C:\\T\\") {
    print_tree_report(root, dir, volume, o, run_output());
    flush_output();
    std::vector<std::string> out;
    const std::string& s = p.services.out;
    size_t at = 0;
    for (size_t nl; (nl = s.find('\n', at)) != std::string::npos; at = nl + 1) out.push_back(s.substr(at, nl - at));
    p.services.out.clear();
    return out;
  }
  // Rows only: between the rule under the titles and the closing rule.
  std::vector<std::string> rows(TreeNode& root) {
    std::vector<std::string> all = report(root);
    return std::vector<std::string>(all.begin() + 7, all.end() - 2);
  }

  void open_window(int cols) {
    run().console.redirected = false;
    run().settings.pause = 0;
    // The right edge is inclusive, so 100 columns end at 99.
    run().console.screen.window = platform::SmallRect{0, 0, static_cast<int16_t>(cols - 1), 24};
  }

  fake::FakePlatform p;
  TreeOptions o;
  VolumeInfo volume;
  std::deque<TreeNode> nodes;
};

TEST_F(TreeReport, FramedReportOfTheSizeMode) {
  TreeNode& root = dir("T");
  root.own_bytes = root.cum_bytes = 5000;
  // Set before the children are added, because dir() adds to cum_disk: 3 clusters here and 3 from
  // a, b and c give the root's 24,576 bytes. Assigning it afterwards would lose theirs.
  root.own_disk = root.cum_disk = 3 * kCluster;
  TreeNode& a = dir("a", &root);
  dir("b", &a);
  dir("c", &root);
  const std::vector<std::string> expected = {
      "Directory of C:\\T\\" + std::string(42, ' ') + "Volume label is LBL",
      "=========================T=======================T=============================",
      "                         |   size of requested   |    total size,  including",
      "                         |       directory       |     lower subdirectories",
      "                         +-----------+-----------+--------------+--------------",
      "Subdirectory names       |  in bytes | disk space|   in bytes   |  disk space",
      "=========================B===========+===========B==============+==============",
      "T                               5,000|     12,288          5,000|        24,576",
      "+a                                  0|      4,096              0|         8,192",
      "|\\b                                  |                         0|         4,096",
      "\\c                                   |                         0|         4,096",
      "=====================================B==========================B==============",
      "Disk capacity = 2,000 bytes; Free disk space = 1,000 bytes",
  };
  // b and c have nothing below them, so their own figures equal their totals and the left-hand
  // cells stay blank. The first line is padded to 79 characters: 18 for the directory, 42 blanks
  // and 19 for the label.
  EXPECT_EQ(report(root), expected);
}

TEST_F(TreeReport, TitlesAndShortFormsOfTheCountModes) {
  TreeNode& root = dir("T");
  root.own_files = root.cum_files = 2;
  TreeNode& holder = dir("holder", &root);  // only empty subdirectories below
  holder.own_files = holder.cum_files = 3;
  // The root's total becomes 2 + 3 = 5 files.
  root.cum_files += 3;
  dir("empty", &holder);
  o.settings.list_mode = 4;
  // In mode 4 holder gets the short row although it has a subdirectory: its own counts, 3 files
  // and 1 directory, are also its totals. Mode 5 fills the four cells even for empty.
  std::vector<std::string> lines = report(root);
  EXPECT_EQ(lines[2], "                         | files and directories |   files and directories ");
  EXPECT_EQ(lines[5], "Subdirectory names       |    files  |directories|       files  | directories");
  EXPECT_EQ(lines[7], "T                                 2  |        1              5  |         2");
  EXPECT_EQ(lines[8], "\\holder                              |                       3  |         1");
  EXPECT_EQ(lines[9], " \\empty                              |                       0  |         0");
  o.settings.list_mode = 5;
  lines = report(root);
  EXPECT_EQ(lines[3], "                         |   cumulative counts   |       cumulative sizes   ");
  EXPECT_EQ(lines[5], "Subdirectory names       |    files  |directories|  disk space  |  disk space");
  EXPECT_EQ(lines[7], "T                                 5  |        2           4,096 |        12,288");
  EXPECT_EQ(lines[9], " \\empty                           0  |        0           4,096 |         4,096");
}

TEST_F(TreeReport, RowFormsByNameWidthAt80And100Columns) {
  TreeNode& root = dir("T");
  dir(std::string(25, 'a'), &root);
  dir(std::string(30, 'b'), &root);
  dir(std::string(40, 'c'), &root);
  std::vector<std::string> r = rows(root);
  // One row each for the root and the 25-wide name, and two each for the longer names. The
  // dividers stand at columns 37 and 64: 1 + 30 + 6 reaches the first, and 1 + 40 + 23 reaches the
  // second.
  ASSERT_EQ(r.size(), 6u);
  // 25 wide at depth 1: no filler, the cells right behind the name.
  EXPECT_EQ(r[1], "+" + std::string(25, 'a') + std::string(11, ' ') + "|" + std::string(25, ' ') + "0|         4,096");
  // 30 wide: a first line with both dividers, the cells on the next.
  EXPECT_EQ(r[2], "+" + std::string(30, 'b') + std::string(6, ' ') + "|" + std::string(26, ' ') + "|");
  EXPECT_EQ(r[3], "+" + std::string(36, ' ') + "|" + std::string(25, ' ') + "0|         4,096");
  // 40 wide: the first line ends with the divider of column 64.
  EXPECT_EQ(r[4], "\\" + std::string(40, 'c') + std::string(23, ' ') + "|");
  EXPECT_EQ(r[5].substr(0, 2), "\\ ");
  EXPECT_EQ(r[5].size(), 79u);

  // At 100 columns the name column is 45 wide: all three fit on one line.
  open_window(100);
  r = rows(root);
  ASSERT_EQ(r.size(), 4u);
  for (const std::string& line : r) {
    EXPECT_EQ(line.size(), 99u) << line;
    EXPECT_EQ(line[57], '|') << line;
    EXPECT_EQ(line[84], '|') << line;
  }
  // Redirected output keeps 80 whatever the window.
  run().console.redirected = true;
  // The window is still 100 columns wide here, yet the two longer names wrap again.
  EXPECT_EQ(rows(root).size(), 6u);
}

// On a UTF-8 output a name takes the columns a terminal gives it, whatever
// width the search counted (UTF-16 units): a wide name's row keeps the
// dividers where an ASCII name of the same columns has them.
TEST_F(TreeReport, WideNamesKeepTheDividersInLineOnUtf8) {
  run().output.utf8 = true;
  const std::string wide = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";  // three characters, six columns
  TreeNode& root = dir("T");
  dir("abcdef", &root);
  // The widths set here are deliberately not the terminal's: 3 units for a name of six columns,
  // and 5 for one of four. Padding by name_width would shift the dividers.
  dir(wide, &root).name_width = 3;
  dir("cafe\xcc\x81", &root).name_width = 5;  // a combining mark: four columns
  const std::vector<std::string> r = rows(root);
  ASSERT_EQ(r.size(), 4u);
  std::string expected = r[1];
  // Swaps six ASCII bytes for nine bytes that also fill six columns, so the strings differ in
  // length while the dividers line up on screen.
  expected.replace(1, 6, wide);
  EXPECT_EQ(r[2], expected);
  std::string four = r[1];
  four.replace(1, 6, "cafe\xcc\x81  ");
  // The comparison skips the first character because the last sibling has a different branch mark.
  EXPECT_EQ(r[3].substr(1), four.substr(1));
}

TEST_F(TreeReport, ColumnsFollowTheWindowWithinLimits) {
  struct Case {
    bool redirected;
    int window;
    TreeColumns expect;
  };
  const Case cases[] = {
      {false, 80, {80, 25, 37, 49, 64}}, {false, 100, {100, 45, 57, 69, 84}},
      {true, 100, {80, 25, 37, 49, 64}}, {false, 56, {56, 1, 13, 25, 40}},
      {false, 30, {56, 1, 13, 25, 40}},  {false, 2000, {2000, 1945, 1957, 1969, 1984}},
  };
  for (const Case& c : cases) {
    const TreeColumns t = tree_columns(c.redirected, c.window);
    EXPECT_EQ((std::vector<int>{t.width, t.col1, t.col2, t.col3, t.col4}),
              (std::vector<int>{c.expect.width, c.expect.col1, c.expect.col2, c.expect.col3, c.expect.col4}))
        << c.window;
  }
  // Rules wider than any fixed buffer are built to the width.
  open_window(2000);
  TreeNode& root = dir("T");
  const std::vector<std::string> lines = report(root);
  EXPECT_EQ(lines[1].size(), 1999u);
  EXPECT_EQ(lines[1][1945], 'T');
  EXPECT_EQ(lines[1][1969], 'T');
}

TEST_F(TreeReport, DepthLimitHidesRowsButNotTheirSums) {
  TreeNode& root = dir("T");
  TreeNode& a = dir("a", &root);
  dir("deep", &dir("b", &a));
  o.settings.level_limit_on = 1;
  o.level_limit = 1;
  std::vector<std::string> r = rows(root);
  ASSERT_EQ(r.size(), 2u);
  // The total still holds three clusters, for a, b and deep, although the last two have no rows.
  // The root is depth 0, so a limit of 1 shows it and its children.
  EXPECT_EQ(r[1], "\\a                                  0|      4,096              0|        12,288");
  o.level_limit = 2;
  EXPECT_EQ(rows(root).size(), 3u);
}

TEST_F(TreeReport, DirectoryLineMovesTheLabelWhenItDoesNotFit) {
  TreeNode& root = dir("T");
  volume.label = std::string(40, 'L');
  // The directory text takes 37 characters and the label text 56, together more than the 80
  // columns of redirected output.
  const std::vector<std::string> lines = report(root, "C:\\" + std::string(20, 'p') + "\\");
  EXPECT_EQ(lines[0], "Directory of C:\\" + std::string(20, 'p') + "\\");
  EXPECT_EQ(lines[1], "Volume label is " + volume.label);
}

// "Directory of " and "Volume label is " take 29 columns, the line leaves
// the last one free: with a 9-column label, a directory of 40 leaves one
// blank before the label, one of 41 none, so the label moves.
TEST_F(TreeReport, DirectoryLineKeepsABlankBeforeTheLabel) {
  TreeNode& root = dir("T");
  volume.label = "undefined";
  const std::string d40 = "/srv/" + std::string(34, 'h') + "/";
  std::vector<std::string> lines = report(root, d40);
  EXPECT_EQ(lines[0], "Directory of " + d40 + " Volume label is undefined");
  const std::string d41 = "/srv/" + std::string(35, 'h') + "/";
  lines = report(root, d41);
  EXPECT_EQ(lines[0], "Directory of " + d41);
  EXPECT_EQ(lines[1], "Volume label is undefined");
}

// Each row of a chain of 40 folders "c" whose own bytes fill their cell:
// from depth 25 on the prefix leaves the name no room before the cells.
TEST_F(TreeReport, ADeepNameNeverRunsIntoItsFirstNumber) {
  TreeNode* at = &dir("c");
  TreeNode& root = *at;
  for (int d = 1; d < 40; ++d) at = &dir("c", at);
  for (TreeNode& n : nodes) {
    n.own_bytes = 112133468;
    n.cum_bytes = n.own_bytes + 1;  // the full form, own cells shown
  }
  const std::vector<std::string> r = rows(root);
  ASSERT_EQ(r.size(), 40u);
  for (size_t d = 0; d < r.size(); ++d) {
    ASSERT_GT(r[d].size(), d + 1);
    EXPECT_EQ(r[d].substr(d, 2), "c ") << r[d];
    if (d < 25) {
      EXPECT_EQ(r[d][37], '|') << "a row with room keeps its columns: " << r[d];
    }
  }
  // Cells that begin with blanks of their own need none before them.
  for (TreeNode& n : nodes) n.own_bytes = 7;
  EXPECT_EQ(rows(root)[25].substr(25, 12), "c          7");
}

// Fills longer than one console run (1024): the titles, the box line, the
// units line and the rows keep their dividers on the columns of the rules.
TEST_F(TreeReport, WindowsOf1080ColumnsAndMoreKeepTheDividersInLine) {
  p.console.attach(1100, 30);
  console_init("t");
  output_init();
  run().settings.color = 1;
  run().settings.pause = 0;
  o.settings.color = 1;
  TreeNode& root = dir("T");
  dir("leaf", &root);
  print_tree_report(root, "C:\\T\\", volume, o, run_output());
  const TreeColumns c = tree_columns(false, 1100);
  ASSERT_EQ(c.col1, 1045);
  struct Line {
    int row;
    std::vector<int> dividers;
  };
  const Line lines[] = {{1, {c.col1, c.col3}},
                        {2, {c.col1, c.col3}},
                        {3, {c.col1, c.col3}},
                        {4, {c.col1, c.col2, c.col3, c.col4}},
                        {5, {c.col1, c.col2, c.col3, c.col4}},
                        {6, {c.col1, c.col2, c.col3, c.col4}},
                        {7, {c.col2, c.col4}},
                        {8, {c.col2, c.col4}}};
  for (const Line& l : lines) {
    const std::string text = p.console.row_text(l.row);
    for (int col : l.dividers) {
      EXPECT_NE(std::string("|T+B").find(text[static_cast<size_t>(col)]), std::string::npos)
          << "row " << l.row << " column " << col << ": " << text.substr(static_cast<size_t>(col) - 3, 8);
    }
  }
}

TEST_F(TreeReport, SizeCellThresholds) {
  struct Case {
    uint8_t sizeopt;
    uint64_t value;
    int width;
    const char* text;
  };
  const Case cases[] = {
      {0, 999999999, 14, "   999,999,999"},
      {0, 1000000000, 14, "    1,000,000K"},
      {0, 0, 11, "          0"},
      {1, 1500, 11, "         1K"},
      {1, 5, 10, "        0K"},
      {2, 999999, 14, "            0M"},
      {2, 2500000, 9, "       2M"},
      // Too long for the cell: the next unit up, rounded down.
      {0, 123456789, 9, " 123,456K"},
      {0, 10000005, 9, "  10,000K"},
      {0, 200000000000, 11, "   200,000M"},
      {0, 99999999999, 11, "99,999,999K"},
      {0, 16492674416640, 14, "   16,492,674M"},
      {1, 16492674424000, 14, "   16,492,674M"},
      {2, UINT64_MAX, 14, "   18,446,744T"},
      {0, UINT64_MAX, 9, "  18,446P"},
  };
  for (const Case& c : cases) {
    print_tree_size(run_output(), c.value, c.width, 6, static_cast<SizeUnit>(c.sizeopt));
    flush_output();
    EXPECT_EQ(p.services.out, c.text) << c.value;
    p.services.out.clear();
  }
}

TEST_F(TreeReport, LevelColorsUnsetLevelsAndTheLetterShade) {
  p.console.attach(80, 40);
  console_init("t");
  output_init();
  run().settings.color = 1;
  o.settings.color = 1;
  o.settings.sizeopt = 1;
  o.level_colors[0] = 3;
  o.level_colors[1] = 0;  // not set: the default text colour
  TreeNode* at = &dir("T");
  TreeNode& root = *at;
  for (int d = 1; d <= 20; ++d) at = &dir("d" + std::to_string(d), at);
  print_tree_report(root, "C:\\T\\", volume, o, run_output());
  // Rows start on line 7 of the screen; the name stands after the prefix.
  EXPECT_EQ(p.console.cell(0, 7).attr, 3);
  EXPECT_EQ(p.console.cell(1, 8).attr, o.settings.colordefalt);
  EXPECT_EQ(p.console.cell(20, 27).attr, 3);  // depth 20 takes level 0's colour
  EXPECT_EQ(p.console.cell(0, 8).attr, o.settings.colorframe);
  // The unit letter of a number cell: the level colour with intensity toggled.
  const std::string row = p.console.row_text(7);
  const size_t k = row.rfind('K');
  ASSERT_NE(k, std::string::npos);
  EXPECT_EQ(p.console.cell(static_cast<int>(k), 7).attr, 3 ^ 8);
  EXPECT_EQ(p.console.cell(static_cast<int>(k) - 1, 7).attr, 3);
}

}  // namespace
}  // namespace kova::test
