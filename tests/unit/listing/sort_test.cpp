#include "listing/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/run_state.h"
#include "fake/fake_platform.h"
#include "reference_sort.h"

namespace kova {
namespace {

struct Item {
  // Borrowed, so names built at run time must be kept in a container that outlives the items.
  const char* name;
  uint64_t size = 0;
  uint64_t time = 0;
  bool dir = false;
};

// Builds the file list in read order, as the reader would; made_backwards
// makes the records last to first, so that the list is not in the order
// of making (the sort must not rely on it).
void fill(const std::vector<Item>& items, bool made_backwards = false) {
  run().files.clear();
  if (made_backwards) {
    std::vector<file_entry*> made;
    for (size_t i = items.size(); i-- > 0;) {
      file_entry* e = run().files.new_named_entry(items[i].name);
      e->fsize = items[i].size;
      e->ftime = items[i].time;
      e->is_dir = items[i].dir ? 0x10 : 0;
      made.push_back(e);
    }
    for (size_t i = made.size(); i-- > 0;) run().files.append(made[i]);
    return;
  }
  for (const Item& it : items) {
    file_entry* e = run().files.new_named_entry(it.name);
    e->fsize = it.size;
    e->ftime = it.time;
    e->is_dir = it.dir ? 0x10 : 0;
    run().files.append(e);
  }
}

// Leaves the list sorted and the three settings in place after it returns; a later test sorts
// again with them.
std::vector<std::string> sorted(const std::vector<Item>& items, uint8_t sort, bool reverse, bool dir_first) {
  fill(items);
  run().settings.sort = sort;
  run().settings.reverse = reverse ? 1 : 0;
  run().settings.dir_first = dir_first ? 1 : 0;
  sort_files(run().files, run().settings);
  std::vector<std::string> out;
  for (const file_entry* e = run().files.head(); e != nullptr; e = e->next) out.emplace_back(e->filename());
  // Catches records lost or repeated when the list is linked anew.
  EXPECT_EQ(out.size(), items.size());
  return out;
}

using Names = std::vector<std::string>;

// Extensions compare without case, so a.TXT and c.txt tie and the name decides. Names without an
// extension come first. Reverse turns both keys round, which is why README then stands before b.
TEST(SortFiles, ExtensionThenFullName) {
  fake::FakePlatform p;
  EXPECT_EQ(sorted({{"c.txt"}, {"a.TXT"}, {"b.c"}}, 0, false, false), (Names{"b.c", "a.TXT", "c.txt"}));
  EXPECT_EQ(sorted({{"c.txt"}, {"a.TXT"}, {"b.c"}}, 0, true, false), (Names{"c.txt", "a.TXT", "b.c"}));
  EXPECT_EQ(sorted({{"x.c"}, {"README"}, {"b"}, {"a.b"}}, 0, false, false), (Names{"b", "README", "a.b", "x.c"}));
  EXPECT_EQ(sorted({{"x.c"}, {"README"}, {"b"}, {"a.b"}}, 0, true, false), (Names{"x.c", "a.b", "README", "b"}));
}

// Letters fold to lower case: folded to upper case, A (0x41) would come before the underscore.
TEST(SortFiles, NameIsTheFullNameWithoutLocale) {
  fake::FakePlatform p;
  // Underscore (0x5F) before letters; only A-Z fold; bytes from 0x80 up stay above.
  EXPECT_EQ(sorted({{"b"}, {"\xC3\xA9t\xC3\xA9"}, {"_x"}, {"A"}, {"Zed"}, {"a_"}}, 1, false, false),
            (Names{"_x", "A", "a_", "b", "Zed", "\xC3\xA9t\xC3\xA9"}));
  // Same name apart from case: equal in both keys, so read order decides both ways.
  EXPECT_EQ(sorted({{"Same.c"}, {"same.C"}, {"a.z"}}, 1, false, false), (Names{"a.z", "Same.c", "same.C"}));
  EXPECT_EQ(sorted({{"Same.c"}, {"same.C"}, {"a.z"}}, 1, true, false), (Names{"Same.c", "same.C", "a.z"}));
  // Name ties broken by the extension pass: the full name already differs.
  EXPECT_EQ(sorted({{"a.b.c"}, {"a.b"}, {"a"}}, 1, false, false), (Names{"a", "a.b", "a.b.c"}));
}

TEST(SortFiles, SizeKeepsReadOrderForTiesBothWays) {
  fake::FakePlatform p;
  // The low 32 bits of 1 << 40 are all zero, so a size cut to 32 bits would put big first instead
  // of last.
  const std::vector<Item> items = {{"first", 5}, {"big", 1ull << 40}, {"second", 5}, {"small", 1}, {"third", 5}};
  EXPECT_EQ(sorted(items, 2, false, false), (Names{"small", "first", "second", "third", "big"}));
  // Reverse swaps the sense of the comparison and does not turn the finished list round, so the
  // three entries of size 5 stay first, second, third.
  EXPECT_EQ(sorted(items, 2, true, false), (Names{"big", "first", "second", "third", "small"}));
}

TEST(SortFiles, DateUsesTheStoredTimeAsSigned) {
  fake::FakePlatform p;
  const std::vector<Item> items = {
      {"new", 0, 300}, {"old", 0, 100}, {"tie1", 0, 200}, {"neg", 0, 1ull << 63}, {"tie2", 0, 200}};
  EXPECT_EQ(sorted(items, 3, false, false), (Names{"neg", "old", "tie1", "tie2", "new"}));
  EXPECT_EQ(sorted(items, 3, true, false), (Names{"new", "tie1", "tie2", "old", "neg"}));
}

// Runs the whole program, because the reader picks the time and the sort sees only the one stored.
// Each option gives another order: write times 1, 2, 3 give a, b, c; access times 3, 1, 2 give b,
// c, a; creation times 2, 3, 1 give c, a, b.
TEST(SortFiles, DateFollowsTheTimeTheReaderChose) {
  for (uint8_t option : {0, 1, 2}) {
    fake::FakePlatform p;
    auto& a = p.fs.add_file("C:\\WORK\\a");
    a.write_time = 1, a.access_time = 3, a.creation_time = 2;
    auto& b = p.fs.add_file("C:\\WORK\\b");
    b.write_time = 2, b.access_time = 1, b.creation_time = 3;
    auto& c = p.fs.add_file("C:\\WORK\\c");
    c.write_time = 3, c.access_time = 2, c.creation_time = 1;
    p.fs.add_dir("C:\\BIN");
    const std::string o = "-o" + std::to_string(option);
    ASSERT_EQ(p.run({"C:\\BIN\\kova.exe", "-b", "-t", o}), 0);
    const char* expected[] = {"a\nb\nc\n", "b\nc\na\n", "c\na\nb\n"};
    EXPECT_EQ(p.services.out, expected[option]) << o;
  }
}

TEST(SortFiles, NoneAndDirectoriesFirst) {
  fake::FakePlatform p;
  // Directories and files alternate and neither group is in name order, so a result shows whether
  // each group kept its read order.
  const std::vector<Item> items = {{"z"}, {"dirB", 0, 0, true}, {"a"}, {"dirA", 0, 0, true}};
  EXPECT_EQ(sorted(items, 4, false, false), (Names{"z", "dirB", "a", "dirA"}));
  EXPECT_EQ(sorted(items, 4, true, false), (Names{"z", "dirB", "a", "dirA"}));
  EXPECT_EQ(sorted(items, 4, false, true), (Names{"dirB", "dirA", "z", "a"}));
  EXPECT_EQ(sorted(items, 1, true, true), (Names{"dirB", "dirA", "z", "a"})) << "directories first with reverse too";
  EXPECT_EQ(sorted(items, 9, false, false), (Names{"z", "dirB", "a", "dirA"})) << "other values: read order";
}

TEST(SortFiles, ListMergeSortIsStableAndForwardWhateverRanBefore) {
  fake::FakePlatform p;
  std::vector<Item> items;
  std::vector<std::string> keep;
  for (int i = 0; i < 1000; ++i) keep.push_back("n" + std::to_string(i));
  for (int i = 0; i < 1000; ++i) items.push_back({keep[i].c_str(), static_cast<uint64_t>((i * 7919) % 13)});
  // A reversed pass first, then a plain pass of the list's own merge sort
  // (the one the tree shares) with the same comparator.
  sorted(items, 2, true, false);
  fill(items);
  run().files.sort(reference::compare_size);
  uint64_t last_size = 0;
  int last_index = -1;
  for (const file_entry* e = run().files.head(); e != nullptr; e = e->next) {
    const int index = std::stoi(std::string(e->filename().substr(1)));
    ASSERT_GE(e->fsize, last_size);
    if (e->fsize == last_size) {
      ASSERT_GT(index, last_index) << "ties keep their order";
    }
    last_size = e->fsize;
    last_index = index;
  }
  FileList empty;
  empty.sort(reference::compare_size);
  EXPECT_TRUE(empty.empty());
}

// Names, sizes and times for the comparison with the passes: sizes and
// times that tie often and others spread over every byte of the key (and
// times with the sign bit), so that buckets of every depth and the skipped
// bytes occur. names holds the names the items point at.
std::vector<Item> random_items(size_t count, std::vector<std::string>& names) {
  const char* stems[] = {"a",        "A",  "b",   "_x",       "readme",    "README",  "Readme",
                         "\xC3\xA9", "zz", "a.b", "abcdefgh", "abcdefghi", "abcdefgH"};
  const char* exts[] = {"", ".c", ".C", ".txt", ".TXT", ".markdown", ".", ".a.b"};
  std::vector<Item> items;
  unsigned seed = 12345;
  auto rnd = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  const auto spread = [&rnd]() -> uint64_t { return rnd(4) == 0 ? rnd(4) : uint64_t{rnd(65536)} << rnd(48); };
  names.clear();
  names.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Past the first few thousand, names of their own, long and short,
    // so that a large list spreads over many buckets of the first bytes.
    std::string stem = i < 3000 ? stems[rnd(std::size(stems))] : std::to_string(rnd(1000000)) + stems[rnd(4)];
    names.push_back(stem + exts[rnd(std::size(exts))]);
  }
  for (const auto& name : names) {
    const uint64_t time = spread() | (rnd(8) == 0 ? uint64_t{1} << 63 : 0);
    items.push_back({name.c_str(), spread(), time, rnd(5) == 0});
  }
  return items;
}

void expect_passes_order(const std::vector<Item>& items, WorkerPool* workers, bool made_backwards_too) {
  for (uint8_t sort = 0; sort <= 4; ++sort) {
    for (bool reverse : {false, true}) {
      for (bool dir_first : {false, true}) {
        for (bool backwards : {false, true}) {
          if (backwards && !made_backwards_too) continue;
          fill(items, backwards);
          std::vector<const file_entry*> read;
          for (const file_entry* e = run().files.head(); e != nullptr; e = e->next) read.push_back(e);
          const auto expected = reference::sorted_order(read, sort, reverse, dir_first);
          run().settings.sort = sort;
          run().settings.reverse = reverse ? 1 : 0;
          run().settings.dir_first = dir_first ? 1 : 0;
          sort_files(run().files, run().settings, workers);
          std::vector<const file_entry*> got;
          for (const file_entry* e = run().files.head(); e != nullptr; e = e->next) got.push_back(e);
          EXPECT_EQ(got, expected) << "sort " << int(sort) << " reverse " << reverse << " dir_first " << dir_first
                                   << " made backwards " << backwards << " entries " << items.size();
          EXPECT_EQ(run().files.tail(), expected.back());
          std::vector<const file_entry*> walked;
          for (const file_entry& e : run().files) walked.push_back(&e);
          EXPECT_EQ(walked, expected) << "the walk in order, sort " << int(sort);
        }
      }
    }
  }
}

TEST(SortFiles, SameOrderAsThePassesForEverySetting) {
  fake::FakePlatform p;
  std::vector<std::string> names;
  expect_passes_order(random_items(3000, names), nullptr, true);
}

// A list large enough for the pool is sorted there, in parts: the order
// is the same.
TEST(SortFiles, OnThePoolTheSameOrderAsThePasses) {
  fake::FakePlatform p;
  std::vector<std::string> names;
  WorkerPool workers(4);
  expect_passes_order(random_items(40000, names), &workers, false);
}

// The walk of a sorted list takes the sort's order; an entry appended or
// removed afterwards is seen by the walk as by the chain.
TEST(SortFiles, TheWalkAfterASortSeesLaterChanges) {
  fake::FakePlatform p;
  std::vector<std::string> keep;
  std::vector<Item> items;
  // 37 and 200 share no factor, so this gives each of n0 to n199 exactly once, in mixed order.
  for (int i = 0; i < 200; ++i) keep.push_back("n" + std::to_string((i * 37) % 200));
  for (const auto& name : keep) items.push_back({name.c_str()});
  const auto walk = [] {
    std::vector<std::string> out;
    for (const file_entry& e : run().files) out.emplace_back(e.filename());
    return out;
  };
  const auto chain = [] {
    std::vector<std::string> out;
    for (const file_entry* e = run().files.head(); e != nullptr; e = e->next) out.emplace_back(e->filename());
    return out;
  };
  sorted(items, 1, false, false);
  EXPECT_EQ(walk(), chain());
  file_entry* late = run().files.new_named_entry("a_late");
  run().files.append(late);
  EXPECT_EQ(walk().back(), "a_late");
  EXPECT_EQ(walk(), chain());
  // Uses the settings left by sorted(): by name, forward. "a_late" comes before every name that
  // starts with n, so it moves from the end to the front.
  sort_files(run().files, run().settings);
  EXPECT_EQ(walk().front(), "a_late");
  run().files.remove_if([](const file_entry& e) { return e.filename() == "n1"; });
  EXPECT_EQ(walk(), chain());
  // 200 entries and one added make 201, and only the exact name n1 is removed.
  EXPECT_EQ(walk().size(), 200u);
}

TEST(SortFiles, ComparatorsSigns) {
  fake::FakePlatform p;
  fill({{"b.c", 2, 5, true}, {"a.C", 1, 6, false}});
  const file_entry* a = run().files.head();
  const file_entry* b = a->next;
  EXPECT_GT(compare_name(a, b), 0);
  EXPECT_EQ(reference::compare_ext(a, b), 0);
  EXPECT_EQ(reference::compare_size(a, b), 1);
  EXPECT_EQ(reference::compare_size(b, a), -1);
  EXPECT_EQ(reference::compare_time(a, b), -1);
  EXPECT_EQ(reference::compare_dir_first(a, b), -1);
  EXPECT_EQ(reference::compare_dir_first(b, a), 1);
  EXPECT_EQ(reference::compare_dir_first(a, a), 0);
}

}  // namespace
}  // namespace kova
