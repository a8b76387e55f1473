// The target lines under links and shortcuts in the one-column cell.
#include "listing/targets.h"

#include <string>

#include "console/driver.h"
#include "console/output.h"
#include "core/run_state.h"
#include "listing/cell_format.h"
#include "listing/cells.h"
#include "listing_fixture.h"
#include "unit/console/run_console.h"

namespace kova::test {
namespace {

// The trailing backslash lets the tests form the fake services' map keys by adding the file name.
// The shortcut trace puts another separator after the directory, hence the doubled backslash
// before the name in the expected traces.
constexpr const char* kDir = "D:\\work\\";

class Targets : public ListingTest {
 protected:
  // The listing's cell: the line the entry's cell is on, then its targets.
  std::vector<std::string> cell_lines(const file_entry& e) {
    print_cell_1col(e, CellSource{context(), kDir, &run().files});
    new_line();
    std::vector<std::string> out = lines(take());
    // The cell from its date on; the target lines from behind the blanks
    // under the size field.
    const auto size = static_cast<size_t>(kOneColumnCell.size_width);
    for (size_t i = 0; i < out.size(); ++i) {
      if (i > 0) {
        EXPECT_EQ(out[i].substr(0, size), std::string(size, ' '));
      }
      out[i] = out[i].substr(i == 0 ? static_cast<size_t>(kOneColumnCell.date_at()) : size);
    }
    return out;
  }
  void shortcut(const std::string& name, const std::string& path, const std::string& args) {
    p.services.shortcuts[kDir + name] = platform::ShortcutTarget{path, args};
  }
};

TEST(ShortcutText, TheFileManagerArgumentOrTheTargetPath) {
  struct Case {
    const char* path;
    const char* arguments;
    const char* shown;
  };
  const Case cases[] = {
      {"C:\\Windows\\explorer.exe", "/e,\"D:\\Projects\"", "D:\\Projects"},
      {"C:\\Windows\\explorer.exe", "/e,D:\\Projects", "D:\\Projects"},
      {"C:\\Windows\\explorer.exe", "/e,\"D:\\Projects", "D:\\Projects"},  // no closing quote
      {"C:\\Windows\\explorer.exe", "/e,\"a\" \"b\"", "a\" \"b"},          // cut at the last quote
      {"C:\\Windows\\explorer.exe", "/e,", ""},
      {"C:\\Tools\\run.exe", "-x", "C:\\Tools\\run.exe"},
      {"C:\\Tools\\run.exe", "/E,D:\\x", "C:\\Tools\\run.exe"},  // the prefix is exact
      {"C:\\Tools\\run.exe", "", "C:\\Tools\\run.exe"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortcut_text({c.path, c.arguments}), c.shown) << c.path << " " << c.arguments;
  }
}

TEST_F(Targets, ReparseLineShowsTheFinalPathOrWhyNot) {
  p.services.final_paths[std::string(kDir) + "to-file"] = "\\\\?\\D:\\data\\file.txt";
  p.services.final_paths[std::string(kDir) + "unnamed"] = "";
  // 0x420 is the reparse point attribute 0x400 with archive 0x20; the first of these calls for the
  // target line. The three names differ in the fake's answer: a path, no entry at all, and an
  // entry with an empty path.
  const auto ok = cell_lines(add("to-file", 0, false, 0x420));
  ASSERT_EQ(ok.size(), 2u);
  EXPECT_EQ(ok[0], "Jan 01, 1601 00:00:00 to-file");
  EXPECT_EQ(ok[1], "=====> \\\\?\\D:\\data\\file.txt ");
  EXPECT_EQ(cell_lines(add("dangling", 0, false, 0x420)).at(1), "=====> cannot create file ");
  EXPECT_EQ(cell_lines(add("unnamed", 0, false, 0x420)).at(1), "=====> dest file size is 0 ");
}

TEST_F(Targets, LineLayoutAndColors) {
  p.console.attach(80, 25);
  console_init("kova");
  output_init();
  run().settings.color = 1;
  p.services.final_paths[std::string(kDir) + "x.lnk"] = "C:\\t";
  shortcut("x.lnk", "C:\\s", "");
  file_entry& e = add("x.lnk", 5, false, 0x420);
  e.ext_color = 0x0B;
  print_cell_1col(e, CellSource{context(), kDir, &run().files});
  flush_output();
  // The blanks fill the size field, the arrow the attribute field, and the
  // target starts where the date does.
  const CellFormat& f = kOneColumnCell;
  const std::string indent(static_cast<size_t>(f.size_width), ' ');
  EXPECT_EQ(p.console.row_text(1).substr(0, 27), indent + "=====> C:\\t ");
  EXPECT_EQ(p.console.row_text(2).substr(0, 26), indent + "=====> C:\\s");
  for (int row : {1, 2}) {
    EXPECT_EQ(p.console.cell(0, row).attr, run().settings.colorsize);
    EXPECT_EQ(p.console.cell(f.attr_at() - 1, row).attr, run().settings.colorsize);
    EXPECT_EQ(p.console.cell(f.attr_at(), row).attr, run().settings.colorattr);
    EXPECT_EQ(p.console.cell(f.date_at() - 1, row).attr, run().settings.colorattr);
    EXPECT_EQ(p.console.cell(f.date_at(), row).attr, 0x0B);
  }
}

TEST_F(Targets, ShortcutLineOrNothingAtAllAndItsPathTracedFirst) {
  shortcut("good.LNK", "C:\\Windows\\explorer.exe", "/e,\"D:\\Projects\"");
  shortcut("empty.lnk", "", "");
  const auto good = cell_lines(add("good.LNK", 10));
  ASSERT_EQ(good.size(), 2u);
  EXPECT_EQ(good[1], "=====> D:\\Projects");
  // An empty target still gets its arrow, while an unreadable shortcut adds nothing to the cell.
  EXPECT_EQ(cell_lines(add("empty.lnk", 10)).at(1), "=====> ");
  EXPECT_EQ(cell_lines(add("bad.lnk", 10)).size(), 1u) << "no line, not even its line break";
  // Three entries give three traces, the unreadable one included, so the trace cannot depend on a
  // successful read.
  ASSERT_EQ(p.services.traces.size(), 3u);
  EXPECT_EQ(p.services.traces[0], "[D:\\work\\\\good.LNK]\n");
  EXPECT_EQ(p.services.traces[2], "[D:\\work\\\\bad.lnk]\n");
}

TEST_F(Targets, AnEntryThatIsBothGetsBothLinesInOrderAndADirectoryNone) {
  p.services.final_paths[std::string(kDir) + "both.lnk"] = "C:\\real.lnk";
  shortcut("both.lnk", "C:\\target", "");
  const auto both = cell_lines(add("both.lnk", 1, false, 0x420));
  ASSERT_EQ(both.size(), 3u);
  EXPECT_EQ(both[1], "=====> C:\\real.lnk ");
  EXPECT_EQ(both[2], "=====> C:\\target");
  p.services.final_paths[std::string(kDir) + "junction.lnk"] = "C:\\elsewhere";
  shortcut("junction.lnk", "C:\\elsewhere", "");
  // 0x410 combines the reparse point and directory attributes. Both fake services could answer for
  // this name, so the single line shows that being a directory suppresses both targets. The one
  // trace counted below comes from both.lnk.
  const auto dir = cell_lines(add("junction.lnk", 0, true, 0x410));
  EXPECT_EQ(dir.size(), 1u);
  EXPECT_EQ(p.services.traces.size(), 1u) << "a directory is not read as a shortcut";
}

TEST_F(Targets, OpenedByTheNameTheSearchGaveAndShownSafely) {
  file_entry& e = add("caf?.lnk", 1);
  run().files.set_open_name(&e, "caf\xC3\xA9.lnk");
  // Registered under the open name alone: a lookup by the listed name caf?.lnk would find nothing
  // and the cell would have one line. The bell and escape characters in the path test what is
  // printed to a terminal.
  shortcut("caf\xC3\xA9.lnk", "C:\\bell\x07\x1b[2J", "");
  run().output.stdout_terminal = true;
  const auto out = cell_lines(e);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].find('\x1b'), std::string::npos) << "no escape reaches the terminal";
  EXPECT_EQ(p.services.traces.at(0), "[D:\\work\\\\caf?.lnk]\n") << "the trace names it as the listing does";
}

}  // namespace
}  // namespace kova::test
