#include "tree/scan.h"

#include <gtest/gtest.h>

#include <chrono>

#include <string>
#include <vector>

#include "console/output.h"
#include "platform/file_system.h"
#include "tree/progress.h"
#include "unit/console/run_console.h"
#include "unit/tree/tree_fixture.h"
#include "util/thread_pool.h"

namespace kova::test {
namespace {

using Names = std::vector<std::string>;
using Counts = std::vector<uint32_t>;

TEST_F(TreeTest, SumsOwnAndCumulativeValuesWithOneClusterPerDirectory) {
  // Rounding: 0 stays 0, 1 and an exact cluster take one, one byte past
  // two clusters takes three.
  for (const auto& [name, size] :
       std::vector<std::pair<std::string, uint64_t>>{{"zero", 0}, {"one", 1}, {"exact", 4096}, {"past", 8193}}) {
    p.fs.add_file("C:\\T\\" + name, size);
  }
  p.fs.add_file("C:\\T\\A\\inner", 10);
  p.fs.add_dir("C:\\T\\A\\B");
  p.fs.add_dir("C:\\T\\E");
  const TreeNode& root = scan("C:\\T\\*");

  EXPECT_EQ(root.own_files, 4u);
  EXPECT_EQ(root.own_dirs, 2u);
  EXPECT_EQ(root.own_bytes, 0u + 1 + 4096 + 8193);
  EXPECT_EQ(root.own_disk, kCluster * (1 + 0 + 1 + 1 + 3));
  const TreeNode* a = child(root, "A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->own_disk, 2 * kCluster);
  EXPECT_EQ(a->cum_disk, 3 * kCluster);
  EXPECT_EQ(a->cum_dirs, 1u);
  const TreeNode* e = child(root, "E");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->own_disk, kCluster);
  EXPECT_EQ(e->cum_disk, kCluster);
  EXPECT_EQ(e->cum_files + e->cum_dirs + e->cum_bytes, 0u);

  EXPECT_EQ(root.cum_files, 5u);
  EXPECT_EQ(root.cum_dirs, 3u);
  EXPECT_EQ(root.cum_bytes, root.own_bytes + 10);
  EXPECT_EQ(root.cum_disk, root.own_disk + 3 * kCluster + kCluster);
  EXPECT_EQ(result.directories, 4u);
}

TEST_F(TreeTest, DotNamesAreDirectoriesButDotAndDotDotAreNot) {
  p.fs.add_dir("C:\\T\\.git\\objects");
  p.fs.add_dir("C:\\T\\...");
  const TreeNode& root = scan("C:\\T\\*");
  EXPECT_EQ(children(root), (Names{".git", "..."}));
  EXPECT_EQ(children(*child(root, ".git")), (Names{"objects"}));
  EXPECT_EQ(root.cum_dirs, 3u);
}

TEST_F(TreeTest, UnreadableDirectoryIsEmptyAndLaterSiblingsKeepTheirPaths) {
  p.fs.add_file("C:\\T\\locked\\secret", 100);
  p.fs.add_file("C:\\T\\open\\visible", 5);
  p.fs.fail_search("C:\\T\\locked\\*.*");
  p.fs.add_file("C:\\T\\bad\\x", 7);
  p.fs.fail_conversion("C:\\T\\bad\\*.*", 1113);
  const TreeNode& root = scan("C:\\T\\*");
  const TreeNode* locked = child(root, "locked");
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(locked->cum_files, 0u);
  EXPECT_EQ(locked->cum_disk, kCluster);
  EXPECT_EQ(child(root, "bad")->cum_files, 0u);
  EXPECT_EQ(child(root, "open")->cum_bytes, 5u);
  // Counted by cause, for the report's last line.
  EXPECT_EQ(result.unread.denied, 1u);
  EXPECT_EQ(result.unread.other, 1u);
  EXPECT_EQ(result.unread.too_long, 0u);
  std::vector<std::string> paths;
  for (const auto& s : p.fs.searches) {
    paths.push_back(s.first);
    EXPECT_EQ(s.second, platform::FindDetail::kSizes);
  }
  EXPECT_EQ(paths, (Names{"C:\\T\\*", "C:\\T\\locked\\*.*", "C:\\T\\open\\*.*", "C:\\T\\bad\\*.*"}));
  ASSERT_EQ(p.services.traces.size(), 1u);
  EXPECT_EQ(p.services.traces[0], "C:\\T\\bad\\*.*: a2u failed: 1113\n");
}

TEST_F(TreeTest, RootPatternFiltersTheRootOnlyAndLinksAreNeverEntered) {
  p.fs.add_file("C:\\T\\a.txt", 1);
  p.fs.add_file("C:\\T\\b.doc", 1);
  p.fs.add_file("C:\\T\\d.txt\\inner.doc", 3);
  p.fs.add_dir("C:\\T\\skipped");
  p.fs.add_dir("C:\\T\\loop.txt").attributes |= platform::kAttrReparse;
  p.fs.add_file("C:\\T\\loop.txt\\never", 1);
  const TreeNode& root = scan("C:\\T\\*.txt");
  EXPECT_EQ(children(root), (Names{"d.txt", "loop.txt"}));
  EXPECT_EQ(root.own_files, 1u);
  EXPECT_EQ(child(root, "d.txt")->own_files, 1u);
  const TreeNode* loop = child(root, "loop.txt");
  EXPECT_EQ(loop->cum_files, 0u);
  EXPECT_EQ(loop->cum_disk, kCluster);
  for (const auto& s : p.fs.searches) EXPECT_EQ(s.first.find("loop"), std::string::npos) << s.first;
}

// Own sums, the sums of a folder's subfolders, and both scans: every one
// stops at 2^64 - 1 instead of wrapping.
TEST_F(TreeTest, SumsPast2To64StopAtTheLargestValue) {
  p.fs.add_file("C:\\T\\a", 0x8000000000000000ULL);
  p.fs.add_file("C:\\T\\b", 0x8000000000000000ULL);
  p.fs.add_file("C:\\T\\x\\c", 0xC000000000000000ULL);
  p.fs.add_file("C:\\T\\y\\d", 0xC000000000000000ULL);
  const TreeNode& root = scan("C:\\T\\*");
  EXPECT_EQ(root.own_bytes, UINT64_MAX);
  EXPECT_EQ(root.own_disk, UINT64_MAX);
  EXPECT_EQ(root.cum_bytes, UINT64_MAX);
  EXPECT_EQ(child(root, "x")->cum_bytes, 0xC000000000000000ULL);
  // The pool adds to shared sums with atomic steps: the same bound.
  TreeNode node;
  add_file_sizes(node, {0xC000000000000000ULL, 0xC000000000000000ULL}, kCluster);
  add_file_sizes(node, {1}, kCluster);
  EXPECT_EQ(node.own_bytes, UINT64_MAX);
  EXPECT_EQ(node.cum_disk, UINT64_MAX);
}

TEST_F(TreeTest, NoSearchPathPastThePathLimit) {
  // 3 + 50 * 5 = 253 characters of directory: the level that would need
  // more than 259 for its search path is counted and never read.
  std::string path = "C:\\T";
  for (int i = 0; i < 50; ++i) path += "\\dddd";
  p.fs.add_file(path + "\\deep\\file", 1);
  const TreeNode& root = scan("C:\\T\\*");
  for (const auto& s : p.fs.searches) EXPECT_LT(s.first.size(), 260u) << s.first;
  EXPECT_EQ(root.cum_dirs, 51u);
  EXPECT_EQ(root.cum_files, 0u);
  EXPECT_EQ(result.unread.too_long, 1u);
  EXPECT_EQ(result.unread.total(), 1u);
}

TEST_F(TreeTest, DirectoryWhoseShownNameLostCharactersIsReadByItsOpenName) {
  // "?" is all the output encoding could make of the name; a path built
  // from it would reach nothing.
  p.fs.add_dir("C:\\T\\\xD0\xB6\xD1\x83\xD0\xBA").shown_name = "???";
  p.fs.add_file("C:\\T\\\xD0\xB6\xD1\x83\xD0\xBA\\f", 10);
  p.fs.add_file("C:\\T\\\xD0\xB6\xD1\x83\xD0\xBA\\in\\g", 5000);
  p.fs.add_file("C:\\T\\after\\h", 1);
  const TreeNode& root = scan("C:\\T\\*");
  EXPECT_EQ(children(root), (Names{"???", "after"}));
  const TreeNode* lossy = child(root, "???");
  EXPECT_EQ(lossy->name_width, 3u);
  EXPECT_EQ(lossy->cum_files, 2u);
  EXPECT_EQ(lossy->cum_bytes, 5010u);
  EXPECT_EQ(lossy->cum_dirs, 1u);
  EXPECT_EQ(lossy->child->own_bytes, 5000u);
  EXPECT_EQ(child(root, "after")->cum_files, 1u);
}

TEST_F(TreeTest, PathLimitCountsUtf16UnitsNotBytes) {
  // 50 levels of a 4-letter Cyrillic name: 254 UTF-16 code units, 454
  // bytes. The 50th level is read; the one below would pass 259 units.
  std::string path = "C:\\T";
  for (int i = 0; i < 50; ++i) path += "\\\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6";
  p.fs.add_file(path + "\\f", 7);
  p.fs.add_file(path + "\\deep\\file", 1);
  const TreeNode& root = scan("C:\\T\\*");
  EXPECT_EQ(root.cum_dirs, 51u);
  EXPECT_EQ(root.cum_files, 1u);
  EXPECT_EQ(root.cum_bytes, 7u);
}

TEST_F(TreeTest, EscapeIsPolledBeforeTheFirstAndEveryFiftiethDirectory) {
  for (int i = 0; i < 60; ++i) p.fs.add_dir("C:\\T\\d" + std::to_string(i));
  {
    ScriptedWatch w;
    bool aborted = false;
    const TreeNode& root = scan("C:\\T\\*", w, aborted);
    EXPECT_EQ(w.polled_at, (Counts{0, 50}));
    EXPECT_EQ(w.shown.front(), 1u);
    EXPECT_EQ(w.shown.back(), 61u);
    EXPECT_FALSE(aborted);
    EXPECT_EQ(root.cum_dirs, 60u);
  }
  {
    // ESC at the 51st: fifty directories read, the rest one cluster each.
    ScriptedWatch w;
    w.escape_on_poll = 2;
    bool aborted = false;
    const TreeNode& root = scan("C:\\T\\*", w, aborted);
    EXPECT_TRUE(aborted);
    EXPECT_EQ(result.directories, 50u);
    EXPECT_EQ(root.cum_dirs, 60u);
    EXPECT_EQ(root.cum_disk, 61 * kCluster);
    // A later filespec is not read at all.
    ScriptedWatch later;
    const size_t searches = p.fs.searches.size();
    const TreeNode& next = scan("C:\\T\\*", later, aborted);
    EXPECT_EQ(p.fs.searches.size(), searches);
    EXPECT_TRUE(later.polled_at.empty());
    EXPECT_EQ(next.cum_disk, kCluster);
    EXPECT_EQ(next.child, nullptr);
  }
  {
    // ESC at the first poll: nothing is read.
    ScriptedWatch w;
    w.escape_on_poll = 1;
    bool aborted = false;
    const TreeNode& root = scan("C:\\T\\*", w, aborted);
    EXPECT_TRUE(aborted);
    EXPECT_EQ(result.directories, 0u);
    EXPECT_EQ(root.child, nullptr);
    EXPECT_TRUE(w.shown.empty());
  }
}

// Looks the sizes up at once, in batches, as a pool would on its threads.
struct InlineSplitter final : SizeSplitter {
  std::vector<size_t> batches;
  void look_up(std::shared_ptr<const platform::DirSearch> search, TreeNode& node,
               std::vector<std::string> names) override {
    batches.push_back(names.size());
    std::vector<uint64_t> sizes;
    search->sizes_of(names, sizes);
    add_file_sizes(node, sizes, 4096);
  }
  void look_up_types(std::shared_ptr<const platform::DirSearch>, TreeNode&, std::vector<UntypedEntry>) override {
    ADD_FAILURE() << "no entry of unknown type here";
  }
};

TEST_F(TreeTest, LargeDirectoryHandsItsFileSizesToTheSplitterInBatches) {
  p.fs.searches_defer_sizes = true;
  uint64_t bytes = 0;
  for (int i = 0; i < 5000; ++i) {
    p.fs.add_file("C:\\T\\f" + std::to_string(i), static_cast<uint64_t>(i));
    bytes += static_cast<uint64_t>(i);
  }
  p.fs.add_dir("C:\\T\\late");
  TreeNode& node = store.make(kCluster);
  ScanSetup setup;
  setup.cluster = kCluster;
  InlineSplitter splitter;
  read_directory("C:\\T\\*", node, setup, store, &splitter);
  // The first 2048 entries ("." and ".." among them) come with their
  // sizes, the other 2954 files in batches.
  EXPECT_EQ(splitter.batches, (std::vector<size_t>{2048, 906}));
  EXPECT_EQ(node.own_files, 5000u);
  EXPECT_EQ(node.own_bytes, bytes);
  // f0 takes nothing, 1 to 4096 bytes one cluster, the rest two; and the
  // directory its own one.
  EXPECT_EQ(node.own_disk, kCluster * (4096 + 2 * 903 + 1));
  EXPECT_EQ(children(node), (Names{"late"}));
}

// Where the first results each took a round trip, the sizes of the rest go
// to the splitter at once, in small batches, however small the folder.
TEST_F(TreeTest, SlowDirectoryHandsItsFileSizesToTheSplitterAtOnce) {
  p.fs.searches_defer_sizes = true;
  p.fs.result_delay = std::chrono::milliseconds(2);
  for (int i = 0; i < 40; ++i) p.fs.add_file("C:\\T\\f" + std::to_string(i), 5000);
  TreeNode& node = store.make(kCluster);
  ScanSetup setup;
  setup.cluster = kCluster;
  InlineSplitter splitter;
  read_directory("C:\\T\\*", node, setup, store, &splitter);
  // Eight results ("." and ".." among them) came with their sizes.
  EXPECT_EQ(splitter.batches, (std::vector<size_t>{16, 16, 2}));
  EXPECT_EQ(node.own_files, 40u);
  EXPECT_EQ(node.own_bytes, 40u * 5000);
}

// Every value of a node and the nodes below it, in the order they are
// linked.
void dump(const TreeNode& n, int depth, std::string& out) {
  out += std::string(static_cast<size_t>(depth), ' ') + n.name + (n.not_read ? " (not read)" : "") + " " +
         std::to_string(n.own_bytes) + " " + std::to_string(n.own_disk) + " " + std::to_string(n.cum_bytes) + " " +
         std::to_string(n.cum_disk) + " " + std::to_string(n.own_files) + " " + std::to_string(n.own_dirs) + " " +
         std::to_string(n.cum_files) + " " + std::to_string(n.cum_dirs) + "\n";
  for (const TreeNode* c = n.child; c != nullptr; c = c->next) dump(*c, depth + 1, out);
}

// Where the folder records no types, a status call tells a folder; where
// each is a round trip they go to the pool, and the folders found among
// them still take their places in search order, among those the search
// typed itself.
TEST_F(TreeTest, EntriesOfUnknownTypeAskedOnThePoolGiveTheSameTree) {
  for (int i = 0; i < 40; ++i) {
    const std::string name = "C:\\T\\e" + std::to_string(i);
    if (i % 4 != 1) {
      p.fs.add_file(name, static_cast<uint64_t>(i) * 1000);
      continue;
    }
    for (int j = 0; j < 12; ++j) p.fs.add_file(name + "\\f" + std::to_string(j), static_cast<uint64_t>(j) * 5000);
  }
  for (int j = 0; j < 10; ++j) p.fs.add_file("C:\\T\\e9\\deep\\g" + std::to_string(j), 7);
  p.fs.add_dir("C:\\T\\link").attributes |= platform::kAttrReparse;
  for (int i = 0; i < 40; ++i) {
    if (i != 13 && i != 25) p.fs.unknown_types.insert("e" + std::to_string(i));  // e13, e25: typed
  }
  p.fs.unknown_types.insert("deep");
  p.fs.unknown_types.insert("link");
  for (int j = 0; j < 12; ++j) p.fs.unknown_types.insert("f" + std::to_string(j));
  p.fs.add_dir("C:\\T\\e13");  // a typed folder between untyped ones
  p.fs.add_dir("C:\\T\\e25\\x");
  p.fs.searches_defer_sizes = true;

  ScanSetup setup;
  setup.cluster = kCluster;
  std::string expected;
  dump(scan("C:\\T\\*"), 0, expected);
  const ScanResult single = result;
  EXPECT_TRUE(p.fs.status_threads.empty());  // one thread asks nothing later

  // Every result a round trip: the probe sends the rest to the pool.
  p.fs.result_delay = std::chrono::milliseconds(1);
  p.fs.status_delay = std::chrono::milliseconds(2);
  ThreadPool pool(4);
  std::vector<NodeStore> stores(pool.size());
  TreeNode& root = stores[0].make(kCluster);
  root.name = "root";
  ScriptedWatch watch;
  bool aborted = false;
  const ScanResult parallel = scan_parallel("C:\\T\\*", root, setup, pool, stores, watch, aborted);
  sum_tree(root);
  std::string got;
  dump(root, 0, got);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(parallel.directories, single.directories);
  EXPECT_EQ(parallel.unread.total(), 0u);
  EXPECT_GT(p.fs.status_threads.size(), 1u);
  EXPECT_NE(expected.find("\n e9 "), std::string::npos) << expected;
  EXPECT_NE(expected.find("\n  deep "), std::string::npos) << expected;
  EXPECT_NE(expected.find("\n link (not read) "), std::string::npos) << expected;
}

TEST_F(TreeTest, OnlyEscapeAtAPollStopsAndOtherKeysAreSwallowed) {
  ProgressLine line(run_output(), false, false);
  p.console.keys = {'x'};
  EXPECT_FALSE(line.escape_pressed());
  EXPECT_TRUE(p.console.keys.empty());
  EXPECT_FALSE(line.escape_pressed());  // no key waiting: no read
  p.console.keys = {27};
  EXPECT_TRUE(line.escape_pressed());
}

}  // namespace
}  // namespace kova::test
