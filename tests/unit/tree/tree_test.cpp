/*
 * Runs list_tree over a small fake C:\src tree and checks the text it prints. The fixture holds
 * the file system and a plain set of options; a test changes these, calls list_tree and reads the
 * captured text or the console rows. Captured text piles up from call to call, so it is cleared
 * before a further listing is checked.
 */
#include "tree/tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/driver.h"
#include "console/output.h"
#include "core/run_state.h"
#include "fake/fake_platform.h"
#include "unit/console/run_console.h"

namespace kova::test {
namespace {

class ListTree : public ::testing::Test {
 protected:
  ListTree() {
    run().console.redirected = true;
    run().settings.color = 0;
    o.settings.color = 0;
    o.settings.low_ascii = 1;
    o.settings.list_mode = 1;
    o.line_drawing = LineDrawing{'=', '|', 'T', 'B', '+'};
    o.query_volume = [](const std::string&) { return VolumeInfo{}; };
    o.show_banner = [this] { ++banners; };
    p.fs.add_file("C:\\src\\Tools\\a.c", 10);
    p.fs.add_file("C:\\src\\b.c", 20);
  }

  std::string out() {
    flush_output();
    return p.services.out;
  }

  fake::FakePlatform p;
  TreeOptions o;
  int banners = 0;
};

TEST_F(ListTree, RedirectedReportHasNoProgressTextAndNamesItsRoot) {
  o.settings.ucase = 1;
  list_tree({"C:\\src\\*", "C:\\*"}, o, run_output());
  const std::string text = out();
  EXPECT_EQ(text.find("wait;"), std::string::npos);
  EXPECT_EQ(text.rfind("Directory of C:\\src\\", 0), 0u) << text;
  EXPECT_NE(text.find("\nSRC "), std::string::npos);
  EXPECT_NE(text.find("\n|\\Tools "), std::string::npos);  // subdirectories keep their case
  EXPECT_NE(text.find("\n<root> "), std::string::npos);
  // Plain output: the second report stands below a banner of its own.
  EXPECT_EQ(banners, 1);
}

// Folders that could not be read count as empty above; the report says how
// many there were and why, on one line of its own at its end, on either scan.
TEST_F(ListTree, UnreadFoldersAreCountedOnTheLastLine) {
  p.fs.add_file("C:\\src\\locked\\x", 1);
  p.fs.add_file("C:\\src\\shut\\y", 1);
  p.fs.fail_search("C:\\src\\locked\\*.*");
  p.fs.fail_search("C:\\src\\shut\\*.*");
  // C:\src\Tools has 12 characters and each level adds 5. With the 4 of \*.* the 48th level needs
  // 12 + 240 + 4 = 256, but the 49th needs 261, past the limit of 259. Reading stops there, so the
  // levels below add nothing and the count is exactly one.
  std::string deep = "C:\\src\\Tools";
  for (int i = 0; i < 50; ++i) deep += "\\dddd";
  p.fs.add_file(deep + "\\past\\z", 1);
  for (const unsigned threads : {1u, 4u}) {
    p.services.out.clear();
    WorkerPool pool(threads);
    o.pool = &pool;
    list_tree({"C:\\src\\*"}, o, run_output());
    // The pool dies at the end of this pass, while the options live on into the listing after the
    // loop.
    o.pool = nullptr;
    const std::string text = out();
    const std::string last = "\n3 folders could not be read: 2 access denied, 1 past the path limit\n";
    // Without this check a shorter text would make the unsigned subtraction below wrap, and substr
    // would throw.
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last) << threads << "\n" << text;
  }
  p.fs.add_dir("C:\\one");
  // The root is searched by the pattern as given, not by *.* as its subfolders are; code 1117 is
  // reported as another error, not as access denied.
  p.fs.fail_search("C:\\one\\*", 1117);
  p.services.out.clear();
  list_tree({"C:\\one\\*"}, o, run_output());
  const std::string text = out();
  EXPECT_NE(text.find("\n1 folder could not be read: 1 other error\n"), std::string::npos) << text;
}

TEST_F(ListTree, EscapeStopsThisScanAndLeavesLaterOnesAtTheirRoot) {
  p.console.keys = {27};
  list_tree({"C:\\src\\*", "C:\\src\\Tools\\*"}, o, run_output());
  const std::string text = out();
  // Both reports hold their root alone with its one cluster.
  EXPECT_NE(text.find("\nsrc                                  |                         0|         4,096\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nTools                                |                         0|         4,096\n"),
            std::string::npos)
      << text;
  // One key ends both scans, and the poll comes before the first search.
  EXPECT_EQ(p.fs.searches.size(), 0u);
}

TEST_F(ListTree, ProgressLineOnAConsoleIsClearedAndTheReportStartsThere) {
  p.console.attach(80, 40);
  console_init("t");
  output_init();
  run().settings.color = 1;
  o.settings.color = 1;
  dputs_at(3, 0, "above");
  // Column first here, while dputs_at above takes the row first: the cursor stands at the start of
  // row 4.
  dgotoxy(0, 4);
  list_tree({"C:\\src\\*"}, o, run_output());
  EXPECT_EQ(p.console.row_text(4).rfind("Directory of C:\\src\\", 0), 0u) << p.console.row_text(4);
  for (int r = 0; r < 40; ++r) EXPECT_EQ(p.console.row_text(r).find("wait;"), std::string::npos) << r;
  EXPECT_EQ(p.console.row_text(3).rfind("above", 0), 0u);
}

}  // namespace
}  // namespace kova::test
