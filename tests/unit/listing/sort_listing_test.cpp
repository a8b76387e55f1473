// The whole program's order of a folder of 10,000 entries, for every sort
// key with and without reverse and directories first: the names of the
// bare listing against the order the sort is defined as (reference_sort.h),
// from the entries as read. Sizes, times and names repeat often, so the
// ties (kept in read order) decide a good part of every order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/file_list.h"
#include "fake/fake_platform.h"
#include "reference_sort.h"

namespace kova {
namespace {

std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t nl; (nl = s.find('\n', at)) != std::string::npos; at = nl + 1) out.push_back(s.substr(at, nl - at));
  return out;
}

void make_fixture(fake::FakePlatform& p) {
  static const char* const kStems[] = {"a", "B", "readme", "Zed", "_x", "abcdefgh", "abcdefgHi", "\xC3\xA9t\xC3\xA9"};
  static const char* const kExts[] = {"", ".c", ".TXT", ".txt", ".markdown", ".", ".a.b", ".C"};
  uint32_t seed = 20261222;
  auto rnd = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int i = 0; i < 10000; ++i) {
    // Each name is unique (the fake folds case in paths); the stems and
    // extensions repeat, so the first eight bytes often tie.
    const std::string name = std::string(kStems[rnd(8)]) + std::to_string(rnd(3) == 0 ? i : i % 97) + "_" +
                             std::to_string(i) + kExts[rnd(8)];
    const std::string path = "C:\\WORK\\" + name;
    if (rnd(10) == 0) {
      fake::FakeNode& d = p.fs.add_dir(path);
      d.write_time = 132000000000000000ULL + rnd(50) * 10000000ULL;
      continue;
    }
    const uint64_t size = rnd(4) == 0 ? (1ULL << 33) + rnd(3) : rnd(7) * 1000;
    fake::FakeNode& f = p.fs.add_file(path, size, 132000000000000000ULL + rnd(50) * 10000000ULL * 3600);
    if (rnd(20) == 0) f.attributes |= 0x1;
  }
}

// The names in the order the definition gives, from the entries as the
// program reads them (no sort, no directories first). A listing with
// columns keeps its file records; a batch listing of names keeps none.
std::vector<std::string> expected_names(uint8_t sort, bool reverse, bool dir_first) {
  fake::FakePlatform p;
  make_fixture(p);
  p.fs.add_dir("C:\\BIN");
  EXPECT_EQ(p.run({"C:\\BIN\\kova.exe", "-1", "-z", "-g"}), 0);
  std::vector<const file_entry*> read;
  for (const file_entry& e : p.state.files) read.push_back(&e);
  std::vector<std::string> names;
  for (const file_entry* e : reference::sorted_order(read, sort, reverse, dir_first)) {
    names.emplace_back(e->filename());
  }
  return names;
}

TEST(SortListing, TenThousandEntriesInTheDefinedOrderForEverySortOption) {
  const char* const keys[] = {"-e", "-n", "-s", "-t", "-z"};
  for (uint8_t sort = 0; sort < 5; ++sort) {
    for (int variant = 0; variant < 4; ++variant) {
      const bool reverse = (variant & 1) != 0;
      const bool dir_first = (variant & 2) == 0;  // on by default; -g turns it off
      const std::vector<std::string> expected = expected_names(sort, reverse, dir_first);
      ASSERT_EQ(expected.size(), 10000u);
      fake::FakePlatform p;
      make_fixture(p);
      p.fs.add_dir("C:\\BIN");
      std::vector<std::string> args = {"C:\\BIN\\kova.exe", "-b", keys[sort]};
      if (reverse) args.push_back("-r");
      if (!dir_first) args.push_back("-g");
      ASSERT_EQ(p.run(args), 0);
      const std::vector<std::string> got = lines_of(p.services.out);
      ASSERT_EQ(got.size(), expected.size()) << keys[sort] << " variant " << variant;
      for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i], expected[i]) << keys[sort] << " variant " << variant << ": line " << i;
      }
    }
  }
}

}  // namespace
}  // namespace kova
