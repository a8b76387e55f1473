// What every FileSystem promises, checked on the fake and on the real
// backend with the same tests, so that the fake cannot drift from the
// system it stands in for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <dirent.h>
#endif

#include "contract/backends.h"
#include "platform/utf.h"

namespace kova::contract {
namespace {

using platform::FindData;
using platform::FindDetail;
using Names = std::set<std::string>;

// Runs the same expectations against two file system backends and compares the results with a
// fixed folder layout. For each typed test the fixture's constructor fills the backend `b` with
// known entries, and the tests then search, resolve, read or write through `fs()`, with most paths
// built by `b.path()`. `search()` drains a handle from `find_first` into a map by name, and that
// full search is the reference for the cheaper detail levels. The plain `TEST` cases use one
// backend directly, for failed conversions on the fake and for links and raw bytes on the real
// one. This set must list exactly the top-level entries the constructor adds, or several tests
// fail together.
const Names kAllNames = {"alpha.txt", "Beta.TXT", "two.dots.txt", "gamma.log", "noext", "sub", "wide", ".hidden"};

// `B` is a backend that owns the test folder: it adds entries, turns a relative name into a full
// path and hands out the `FileSystem` under test. A new backend has to offer `kReal`, `root()` and
// `dot_names_hidden()` as well, since single tests ask for them.
template <class B>
class FileSystemContract : public ::testing::Test {
 protected:
  // The sizes all differ, so a size reported for the wrong entry shows up. `inner.txt` lies one
  // level down and is absent from `kAllNames`, so a search that descended into `sub` would fail. A
  // change here needs the same change in `kAllNames` and in the size table of the first test.
  FileSystemContract() {
    b.add_file("alpha.txt", 5);
    b.add_file("Beta.TXT", 0);
    b.add_file("two.dots.txt", 2);
    b.add_file("gamma.log", 3);
    b.add_file("noext", 7);
    b.add_dir("sub");
    b.add_file("sub/inner.txt", 11);
    b.add_file(".hidden", 1);
    b.add_dir("wide");
  }

  platform::FileSystem& fs() { return b.fs(); }
  std::string sep() { return std::string(1, fs().separator()); }

  // Every result of a search, by name; a name seen twice fails the test.
  std::map<std::string, FindData> search(const std::string& filespec) {
    std::map<std::string, FindData> found;
    auto start = fs().find_first(filespec, FindDetail::kFull);
    // An ordinary failure, such as a pattern that matches nothing, comes back as an empty map, so
    // callers can compare it with an empty set. Only a filespec that could not be converted fails
    // the test here. Tests that care about the error number call `find_first` themselves.
    EXPECT_FALSE(!start && platform::conversion_failed(start.error())) << filespec;
    if (!start) return found;
    FindData d;
    while ((*start)->next(d)) {
      // `emplace` keeps the first entry when the name is already there and returns false in
      // `second`, which is how a repeated name is noticed.
      EXPECT_TRUE(found.emplace(d.name, d).second) << "listed twice: " << d.name;
    }
    return found;
  }

  // Drops the two dot entries so that an expected set holds only names the test made. `*` and
  // `*.*` can then both be compared with `kAllNames` directly.
  Names names(const std::string& pattern) {
    Names out;
    for (const auto& [name, d] : search(b.path(pattern))) {
      if (name != "." && name != "..") out.insert(name);
    }
    return out;
  }

  B b;
};

using Backends = ::testing::Types<FakeBackend, RealBackend>;
// Gives the typed tests a readable suffix, `Real` or `Fake`, in place of the index googletest
// would use.
class BackendNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return T::kReal ? "Real" : "Fake";
  }
};
TYPED_TEST_SUITE(FileSystemContract, Backends, BackendNames);

TYPED_TEST(FileSystemContract, StarListsEveryEntryWithTheDotEntries) {
  const auto found = this->search(this->b.path("*"));
  Names all;
  for (const auto& [name, d] : found) all.insert(name);
  Names expected = kAllNames;
  expected.insert({".", ".."});
  EXPECT_EQ(all, expected);

  for (const char* dir : {".", "..", "sub", "wide"}) {
    ASSERT_TRUE(found.count(dir)) << dir;
    EXPECT_NE(found.at(dir).attributes & platform::kAttrDirectory, 0u) << dir;
  }
  EXPECT_EQ(found.at("sub").size, 0u);
  const std::map<std::string, uint64_t> sizes = {{"alpha.txt", 5}, {"Beta.TXT", 0}, {"two.dots.txt", 2},
                                                 {"gamma.log", 3}, {"noext", 7},    {".hidden", 1}};
  for (const auto& [name, size] : sizes) {
    const FindData& d = found.at(name);
    EXPECT_EQ(d.size, size) << name;
    EXPECT_EQ(d.attributes & (platform::kAttrDirectory | platform::kAttrReadOnly | platform::kAttrSystem), 0u) << name;
    EXPECT_EQ(d.name_width, name.size()) << name;
    EXPECT_FALSE(d.wide_first) << name;
  }
  EXPECT_NE(found.at("alpha.txt").attributes & platform::kAttrArchive, 0u);
}

TYPED_TEST(FileSystemContract, NamesAndTypesAgreeWithTheFullSearch) {
  const auto full = this->search(this->b.path("*"));
  std::map<std::string, uint32_t> brief;
  auto start = this->fs().find_first(this->b.path("*"), FindDetail::kNamesAndTypes);
  ASSERT_TRUE(start.ok()) << start.error();
  // A type the folder does not record is asked afterwards, by name.
  (*start)->defer_unknown_types();
  FindData d;
  while ((*start)->next(d)) {
    if (d.status_pending) {
      const auto read = (*start)->read_status(d.name.c_str());
      ASSERT_TRUE(read.ok()) << d.name;
      d.attributes = read->attributes;
    }
    brief[d.name] = d.attributes;
  }
  ASSERT_EQ(brief.size(), full.size());
  const uint32_t kTypeBits = platform::kAttrDirectory | platform::kAttrHidden | platform::kAttrReparse;
  for (const auto& [name, data] : full) {
    ASSERT_TRUE(brief.count(name)) << name;
    EXPECT_EQ(brief.at(name) & kTypeBits, data.attributes & kTypeBits) << name;
  }
}

TYPED_TEST(FileSystemContract, SizesAreGivenOrLookedUpLaterByName) {
  const auto full = this->search(this->b.path("*"));
  auto start = this->fs().find_first(this->b.path("*"), FindDetail::kSizes);
  ASSERT_TRUE(start.ok()) << start.error();
  // The search as a whole says whether it may leave sizes open. If it says no, a single pending
  // entry is a failure; if it says yes, it may still give some sizes at once.
  const bool deferred = (*start)->defer_sizes();
  std::map<std::string, uint64_t> sizes;
  std::vector<std::string> pending;
  FindData d;
  while ((*start)->next(d)) {
    // Folders are left out on both sides, so nothing is promised about their sizes at this level.
    if ((d.attributes & platform::kAttrDirectory) != 0) continue;
    EXPECT_TRUE(deferred || !d.size_pending) << d.name;
    if (d.size_pending) {
      pending.push_back(d.name);
    } else {
      sizes[d.name] = d.size;
    }
  }
  // `sizes_of` answers by position: `looked_up[i]` belongs to `pending[i]`, so the two lengths
  // must match before they are paired. It is called even when nothing is pending and must then
  // give an empty result.
  std::vector<uint64_t> looked_up;
  (*start)->sizes_of(pending, looked_up);
  ASSERT_EQ(looked_up.size(), pending.size());
  for (size_t i = 0; i < pending.size(); ++i) sizes[pending[i]] = looked_up[i];
  for (const auto& [name, data] : full) {
    if ((data.attributes & platform::kAttrDirectory) != 0) continue;
    ASSERT_TRUE(sizes.count(name)) << name;
    EXPECT_EQ(sizes.at(name), data.size) << name;
  }
}

// Names first and each status afterwards, from several threads at once,
// give what the full search gives; a name gone in between fails its status.
TYPED_TEST(FileSystemContract, NamesThenStatusAgreeWithTheFullSearch) {
  const auto full = this->search(this->b.path("*"));
  auto start = this->fs().find_first(this->b.path("*"), FindDetail::kNamesThenStatus);
  ASSERT_TRUE(start);
  // Filled completely before the threads start. They write into its elements, so it must not grow
  // or move while they run.
  std::vector<FindData> results;
  FindData d;
  while ((*start)->next(d)) results.push_back(d);
  ASSERT_EQ(results.size(), full.size());
  // A backend that does not defer must already have delivered complete entries through `next()`,
  // and those go straight to the comparison below.
  if ((*start)->defers_status()) {
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 3; ++t) {
      threads.emplace_back([&, t] {
        // Each thread takes every third entry: with the ten entries here, thread 0 handles 0, 3,
        // 6, 9, thread 1 handles 1, 4, 7 and thread 2 handles 2, 5, 8. No element is shared, so no
        // lock is needed for the results, but `read_status` itself is called on one handle from
        // all three at once.
        for (size_t i = t; i < results.size(); i += 3) {
          const auto read = (*start)->read_status(results[i].name.c_str());
          // A failed read leaves the entry as `next()` gave it, and the comparison after the join
          // reports the difference.
          if (!read) continue;
          const platform::EntryStatus& s = *read;
          results[i].attributes = s.attributes;
          results[i].size = s.size;
          results[i].write_time = s.write_time;
          results[i].access_time = s.access_time;
          results[i].creation_time = s.creation_time;
        }
      });
    }
    // The joins must come before `results` is read again, and before `start`, which the threads
    // use by reference, goes out of scope.
    for (auto& t : threads) t.join();
    EXPECT_FALSE((*start)->read_status("no such entry"));
  }
  for (const FindData& r : results) {
    ASSERT_TRUE(full.count(r.name)) << r.name;
    const FindData& want = full.at(r.name);
    EXPECT_EQ(r.attributes, want.attributes) << r.name;
    EXPECT_EQ(r.size, want.size) << r.name;
    EXPECT_EQ(r.name_width, want.name_width) << r.name;
    // The parent folder is shared with other tests, which may change it
    // between the two searches.
    if (r.name == "..") continue;
    // Write and creation times must match exactly. The access time is copied above but not
    // compared, since a system may move it between the two searches.
    EXPECT_EQ(r.write_time, want.write_time) << r.name;
    EXPECT_EQ(r.creation_time, want.creation_time) << r.name;
  }
}

// A drive root has no "." or ".." entries; POSIX has no drives, and its
// "/" lists them as every other folder does.
TYPED_TEST(FileSystemContract, DriveRootHasNoDotEntries) {
  if (!this->fs().has_drive_letters()) GTEST_SKIP() << "no drive roots";
  // A lone separator resolves to the root of the current drive. That result already ends in a
  // separator, so the `*` is appended without another one.
  const auto top = this->fs().full_path(this->sep());
  ASSERT_TRUE(top.ok()) << top.error();
  const auto found = this->search(*top + "*");
  // Needed because `search()` returns an empty map on failure, and the two checks after this would
  // pass on an empty map.
  EXPECT_FALSE(found.empty());
  EXPECT_FALSE(found.count("."));
  EXPECT_FALSE(found.count(".."));
}

TYPED_TEST(FileSystemContract, HiddenBitFollowsWhatTheSystemPromises) {
  const auto found = this->search(this->b.path("*"));
  ASSERT_TRUE(found.count(".hidden") && found.count("alpha.txt"));
  // The backend itself says whether a leading dot hides a name, and the attribute has to agree in
  // either direction. A name without the dot is not hidden on any backend.
  EXPECT_EQ((found.at(".hidden").attributes & platform::kAttrHidden) != 0, this->b.dot_names_hidden());
  EXPECT_EQ(found.at("alpha.txt").attributes & platform::kAttrHidden, 0u);
}

TYPED_TEST(FileSystemContract, PatternsFollowTheWindowsRules) {
  // Wine's matcher differs in two places: "?" always takes exactly one
  // character, and "*." matches every name.
  const bool wine = running_on_wine() && TypeParam::kReal;
  // `on_wine` has three states: unset means Wine gives the same result as `expected`, an empty set
  // means Wine matches nothing, and a filled set replaces `expected`. This is why `{}` and
  // `Names{}` are not interchangeable in the table.
  struct Case {
    const char* pattern;
    Names expected;
    std::optional<Names> on_wine;
  };
  const Case cases[] = {
      {"*.txt", {"alpha.txt", "Beta.TXT", "two.dots.txt"}, {}},
      {"*.TXT", {"alpha.txt", "Beta.TXT", "two.dots.txt"}, {}},
      {"*.*", kAllNames, {}},
      {"*", kAllNames, {}},
      {"*.", {"noext", "sub", "wide"}, kAllNames},  // names without a dot
      {"gamm?.log", {"gamma.log"}, {}},
      {"alpha?.txt", {"alpha.txt"}, Names{}},  // ? may match nothing before a dot
      {"noext?", {"noext"}, Names{}},          // ... or at the end
      {"?????", {"noext", "sub", "wide"}, Names{"noext"}},
      {"*.lo?", {"gamma.log"}, {}},
      {".h*", {".hidden"}, {}},
      {"t*s.txt", {"two.dots.txt"}, {}},
      {"*.zzz", {}, {}},
  };
  for (const auto& c : cases) {
    const Names& expected = wine && c.on_wine ? *c.on_wine : c.expected;
    EXPECT_EQ(this->names(c.pattern), expected) << c.pattern;
  }
}

TYPED_TEST(FileSystemContract, NameWithoutWildcardsFindsThatEntryAlone) {
  const auto file = this->search(this->b.path("alpha.txt"));
  ASSERT_EQ(file.size(), 1u);
  EXPECT_EQ(file.begin()->first, "alpha.txt");
  EXPECT_EQ(file.begin()->second.size, 5u);

  // A folder named without a trailing pattern yields the folder's own entry, not its contents, so
  // `inner.txt` must not appear.
  const auto dir = this->search(this->b.path("sub"));
  ASSERT_EQ(dir.size(), 1u);
  EXPECT_EQ(dir.begin()->first, "sub");
  EXPECT_NE(dir.begin()->second.attributes & platform::kAttrDirectory, 0u);
}

// The whole of a folder (the folder, a separator and "*") gives what a
// pattern that every name matches gives: the same results, field for
// field, in the same order, at every level, by next and in batches (the
// Windows backend reads a whole folder its own way).
TYPED_TEST(FileSystemContract, AWholeFolderGivesWhatAPatternOfEveryNameGives) {
  this->b.add_file("wide/\xE6\x97\xA5\xE6\x9C\xAC.txt", 4);
  this->b.add_file("wide/caf\xC3\xA9", 9);
  this->b.add_file("wide/x\xF0\x9F\x98\x80", 2);
  this->b.add_file("wide/" + std::string(200, 'w'), 3);
  this->b.add_dir("wide/folder");
  for (int i = 0; i < 300; ++i) this->b.add_file("wide/n" + std::to_string(i), static_cast<uint64_t>(i));
  const auto results = [this](const std::string& filespec, FindDetail detail, bool batches) {
    std::vector<std::string> out;
    auto start = this->fs().find_first(filespec, detail);
    EXPECT_TRUE(start.ok()) << filespec;
    if (!start) return out;
    const auto keep = [&out](std::string_view name, const std::string& rest) {
      if (name != "." && name != "..") out.push_back(std::string(name) + '|' + rest);
    };
    if (batches) {
      for (auto batch = (*start)->next_names(); !batch.empty(); batch = (*start)->next_names()) {
        for (const platform::FoundName& f : batch) {
          keep(f.name,
               std::string(f.open_name) + '|' + std::to_string(f.attributes) + '|' + std::to_string(f.wide_first));
        }
      }
      return out;
    }
    FindData d;
    while ((*start)->next(d)) {
      keep(d.name, d.open_name + '|' + std::to_string(d.attributes) + '|' + std::to_string(d.size) + '|' +
                       std::to_string(d.creation_time) + '|' + std::to_string(d.access_time) + '|' +
                       std::to_string(d.write_time) + '|' + std::to_string(d.name_width) + '|' +
                       std::to_string(d.wide_first));
    }
    return out;
  };
  for (const std::string& folder : {this->b.path("wide"), this->b.path("sub"), this->b.root()}) {
    const std::string whole = folder + this->sep() + "*";
    const std::string every = folder + this->sep() + "?*";
    for (const FindDetail detail : {FindDetail::kFull, FindDetail::kNamesAndTypes, FindDetail::kSizes}) {
      for (const bool batches : {false, true}) {
        EXPECT_EQ(results(whole, detail, batches), results(every, detail, batches)) << whole << " " << batches;
      }
    }
  }
  EXPECT_EQ(results(this->b.path("wide") + this->sep() + "*", FindDetail::kFull, false).size(), 305u);
}

// A search that cannot start says why, with the same named error on every
// backend: a missing folder is not the same failure as a missing name.
TYPED_TEST(FileSystemContract, SearchThatCannotStartSaysWhy) {
  const std::string s = this->sep();
  struct Case {
    std::string filespec;
    uint32_t error;
  };
  // The first case lacks the folder to search in, and the others lack only a match inside an
  // existing folder. A pattern without a match makes `find_first` itself fail; it does not return
  // a handle that yields nothing.
  const Case cases[] = {
      {this->b.path("missing") + s + "*", platform::kErrorPathNotFound},
      {this->b.path("missing.txt"), platform::kErrorFileNotFound},
      {this->b.path("*.zzz"), platform::kErrorFileNotFound},
      // A filespec that ends in a separator names no entry.
      {this->b.path("sub") + s, platform::kErrorFileNotFound},
  };
  for (const auto& c : cases) {
    const auto start = this->fs().find_first(c.filespec, FindDetail::kFull);
    ASSERT_FALSE(start.ok()) << c.filespec;
    EXPECT_EQ(start.error(), c.error) << c.filespec;
    EXPECT_FALSE(platform::conversion_failed(start.error())) << c.filespec;
  }
}

TEST(FakeFileSystem, AFilespecWithoutAUtf16FormFailsWithTheConversionsError) {
  FakeBackend b;
  auto& fake = static_cast<fake::FakeFileSystem&>(b.fs());
  // The same filespec is given here and to `find_first`, so the planted failure meets that search.
  // The number must come back unchanged from `conversion_error`, while an ordinary error such as
  // path not found must not be taken for a conversion failure.
  fake.fail_conversion(b.path("*"), 1113);
  const auto start = b.fs().find_first(b.path("*"), FindDetail::kFull);
  ASSERT_FALSE(start.ok());
  EXPECT_TRUE(platform::conversion_failed(start.error()));
  EXPECT_EQ(platform::conversion_error(start.error()), 1113u);
  EXPECT_FALSE(platform::conversion_failed(platform::kErrorPathNotFound));
}

TYPED_TEST(FileSystemContract, EveryFolderIsReachedByItsOpenPath) {
  // A first character above U+00FF (held in UTF-8), one the ANSI code page
  // lacks behind one it has, and a name the code page holds whole.
  // ASCII before a CJK character, and an emoji (a surrogate pair) after.
  const std::map<std::string, uint64_t> folders = {{"\xD0\xB6\xD1\x83\xD0\xBA", 10},
                                                   {"\xC3\xBC\xE4\xB8\xAD", 20},
                                                   {"\xC3\xBC", 30},
                                                   {"ab\xE6\x97\xA5", 40},
                                                   {"x\xF0\x9F\x98\x80", 50}};
  for (const auto& [name, size] : folders) {
    this->b.add_dir("reach/" + name);
    this->b.add_file("reach/" + name + "/f", size);
  }
  const auto dir = this->fs().open_path(this->b.path("reach") + this->sep());
  ASSERT_TRUE(dir.ok()) << dir.error();
  auto start = this->fs().find_first_open(*dir + "*", FindDetail::kFull);
  ASSERT_TRUE(start.ok()) << start.error();
  std::map<std::string, uint64_t> sizes;
  FindData d;
  while ((*start)->next(d)) {
    if ((d.attributes & platform::kAttrDirectory) == 0 || d.name == "." || d.name == "..") continue;
    const std::string name = d.open_name.empty() ? d.name : d.open_name;
    auto inner = this->fs().find_first_open(*dir + name + this->sep() + "*", FindDetail::kFull);
    ASSERT_TRUE(inner.ok()) << name << ": " << inner.error();
    FindData f;
    while ((*inner)->next(f)) {
      if (f.name == "f") sizes[name] = f.size;
    }  // The name as shown opens it as well: no code page stands between.
    EXPECT_TRUE(d.open_name.empty()) << name;
    auto plain =
        this->fs().find_first(this->b.path("reach") + this->sep() + d.name + this->sep() + "f", FindDetail::kFull);
    EXPECT_TRUE(plain.ok()) << name << ": " << plain.error();
  }
  EXPECT_EQ(sizes, folders);
  // The path limit counts what the system counts.
  EXPECT_EQ(this->fs().open_path_length("\xD0\xB6\xD1\x83\xD0\xBA"), this->fs().separator() == '/' ? 6u : 3u);
}

TYPED_TEST(FileSystemContract, NamesAboveLatin1KeepTheirWidthAndEncoding) {
  this->b.add_file("wide/\xCE\xA9mega.txt", 4);  // first character U+03A9
  this->b.add_file("wide/a\xCE\xA9.txt", 1);     // U+03A9 later in the name
  const auto found = this->search(this->b.path("wide") + this->sep() + "*");
  ASSERT_TRUE(found.count("\xCE\xA9mega.txt"));
  const FindData& omega = found.at("\xCE\xA9mega.txt");
  EXPECT_TRUE(omega.wide_first);
  EXPECT_EQ(omega.name_width, 9u);
  EXPECT_EQ(omega.size, 4u);

  // The other comes back whole in UTF-8 too, whatever the code pages of
  // the system: a default character or a look-alike would name another
  // file, or none.
  ASSERT_TRUE(found.count("a\xCE\xA9.txt"));
  const FindData& later = found.at("a\xCE\xA9.txt");
  EXPECT_EQ(later.name_width, 6u);
  EXPECT_TRUE(later.open_name.empty());
#ifdef _WIN32
  // Whether it needs UTF-8 output hangs on the console's code page (437
  // holds the omega, 850 does not).
  if (!TypeParam::kReal) {
    EXPECT_FALSE(later.wide_first);
  }
#else
  EXPECT_FALSE(later.wide_first);
#endif
}

TYPED_TEST(FileSystemContract, LongNamesComeBackWhole) {
  const std::string name(150, 'n');
  this->b.add_file("wide/" + name, 3);
  const auto found = this->search(this->b.path("wide") + this->sep() + "n*");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.begin()->first, name);
  EXPECT_EQ(found.begin()->second.name_width, 150u);
}

// What a reader of names sees of one result.
struct Seen {
  std::string name, open_name;
  uint32_t attributes;
  uint32_t name_width;
  bool wide_first, status_pending;
  bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << '"' << s.name << "\" " << s.attributes << ' ' << s.name_width << ' ' << s.wide_first << ' '
             << s.status_pending;
}
Seen seen(const FindData& r) {
  return {r.name, r.open_name, r.attributes, r.name_width, r.wide_first, r.status_pending};
}
Seen seen(const platform::FoundName& r) {
  return {std::string(r.name), std::string(r.open_name), r.attributes, platform::utf16_width(r.name),
          r.wide_first,        r.status_pending};
}

// Names handed over in batches are the results next gives, in the order of
// a full search, at both levels that give names alone, the two calls mixed
// or not; names the system allows however hostile come through whole, and
// a folder of many names spans many reads of the folder.
TYPED_TEST(FileSystemContract, NamesInBatchesAreTheResultsOfNext) {
  std::vector<std::string> names = {"\xE4\xB8\xADwide-first", std::string(150, 'n')};
  if (!TypeParam::kReal || this->fs().separator() == '/') {
    // Control characters, an escape sequence, a line feed, bytes that are
    // no UTF-8 (a lone lead byte last), the longest name a folder holds.
    names.insert(names.end(), {"ctl\x01\x7F", "esc\x1B[31mred", "line\nfeed", "bad\xFF\xFEutf8", "cut\xC3",
                               std::string(255, 'L'), "\xF0\x9F\x98\x80x"});
  }
  for (int i = 0; i < 1500; ++i) names.push_back("many-" + std::to_string(i) + std::string(i % 90, 'm'));
  // Long names fill a batch's text before its count of names is reached.
  for (int i = 0; i < 400; ++i) names.push_back("long-" + std::to_string(i) + std::string(180, 'l'));
  this->b.add_dir("batch");
  for (const std::string& n : names) this->b.add_file("batch/" + n, 1);
  for (int i = 0; i < 10; ++i) {
    names.push_back("dir-" + std::to_string(i));
    this->b.add_dir("batch/" + names.back());
  }
  const std::string filespec = this->b.path("batch") + this->sep() + "*";

  std::vector<std::string> order;
  FindData d;
  auto full = this->fs().find_first(filespec, FindDetail::kFull);
  ASSERT_TRUE(full.ok()) << full.error();
  while ((*full)->next(d)) order.push_back(d.name);
  std::set<std::string> expected(names.begin(), names.end());
  for (const std::string& n : order) {
    if (n == "." || n == "..") continue;
    EXPECT_EQ(expected.erase(n), 1u) << "unexpected or twice: " << n;
  }
  EXPECT_TRUE(expected.empty()) << expected.size() << " names not listed, first " << *expected.begin();
#ifndef _WIN32
  if (TypeParam::kReal) {
    // The order of the system library's own directory reader.
    std::vector<std::string> by_readdir;
    DIR* dir = opendir((this->b.root() + "/batch").c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* e = readdir(dir)) by_readdir.emplace_back(e->d_name);
    closedir(dir);
    EXPECT_EQ(order, by_readdir);
  }
#endif

  for (const FindDetail detail : {FindDetail::kNamesAndTypes, FindDetail::kNamesThenStatus}) {
    for (const bool mixed : {false, true}) {
      std::vector<Seen> one_by_one, batched;
      auto plain = this->fs().find_first(filespec, detail);
      ASSERT_TRUE(plain.ok()) << plain.error();
      (*plain)->defer_unknown_types();
      while ((*plain)->next(d)) one_by_one.push_back(seen(d));
      auto in_batches = this->fs().find_first(filespec, detail);
      ASSERT_TRUE(in_batches.ok()) << in_batches.error();
      (*in_batches)->defer_unknown_types();
      for (bool more = true; more;) {
        if (mixed && batched.size() % 2 == 0 && (*in_batches)->next(d)) batched.push_back(seen(d));
        const auto batch = (*in_batches)->next_names();
        for (const platform::FoundName& f : batch) {
          EXPECT_EQ(f.name.data()[f.name.size()], '\0') << f.name;
          batched.push_back(seen(f));
        }
        more = !batch.empty();
      }
      EXPECT_TRUE((*in_batches)->next_names().empty());
      ASSERT_EQ(batched, one_by_one) << static_cast<int>(detail) << " mixed " << mixed;
      for (size_t i = 0; i < order.size() && i < batched.size(); ++i) {
        ASSERT_EQ(batched[i].name, order[i]) << i;
        EXPECT_EQ(batched[i].name_width, platform::utf16_width(order[i])) << order[i];
      }
      ASSERT_EQ(batched.size(), order.size());
    }
  }
}

// Makes `link` point at `target` and returns false if that did not work. The caller has to say
// whether the target is a folder, because Windows fixes the kind of link when it is made and a
// dangling target cannot be asked.
bool make_link(const std::string& target, const std::string& link, bool directory) {
#ifdef _WIN32
  const DWORD flags = (directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | 0x2;  // unprivileged, where allowed
  // Wine answers TRUE and makes nothing, so look for the link as well.
  return CreateSymbolicLinkA(link.c_str(), target.c_str(), flags) != FALSE &&
         GetFileAttributesA(link.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
  // The overloads that take an error code report failure through it instead of throwing, so the
  // caller can skip the test.
  std::error_code ec;
  if (directory) {
    std::filesystem::create_directory_symlink(target, link, ec);
  } else {
    std::filesystem::create_symlink(target, link, ec);
  }
  return !ec;
#endif
}

// Links exist only on the real side; Windows itself may refuse to make
// them without the privilege, and then there is nothing to check.
TEST(RealLinks, LinksCarryTheReparseBit) {
  RealBackend b;
  b.add_dir("target");
  b.add_file("file.txt", 4);
  if (!make_link(b.path("target"), b.path("dirlink"), true) ||
      !make_link(b.path("file.txt"), b.path("filelink"), false) ||
      !make_link(b.path("gone.txt"), b.path("dangling"), false)) {
    GTEST_SKIP() << "cannot make links here";
  }

  std::map<std::string, uint32_t> attrs;
  auto start = b.fs().find_first(b.path("*"), FindDetail::kFull);
  ASSERT_TRUE(start.ok()) << start.error();
  FindData d;
  while ((*start)->next(d)) attrs[d.name] = d.attributes;

  ASSERT_TRUE(attrs.count("dirlink"));
  EXPECT_EQ(attrs["dirlink"] & (platform::kAttrDirectory | platform::kAttrReparse),
            platform::kAttrDirectory | platform::kAttrReparse);

  // A search that leaves out where links lead gives each link as a file,
  // still a link, and everything else as the full search does.
  auto brief = b.fs().find_first(b.path("*"), FindDetail::kNamesAndTypes);
  ASSERT_TRUE(brief.ok()) << brief.error();
  const bool left = (*brief)->leave_link_targets();
  size_t seen = 0;
  const uint32_t kTypeBits = platform::kAttrDirectory | platform::kAttrReparse;
  while ((*brief)->next(d)) {
    ASSERT_TRUE(attrs.count(d.name)) << d.name;
    const bool link = (attrs[d.name] & platform::kAttrReparse) != 0;
    EXPECT_EQ(d.attributes & kTypeBits, left && link ? platform::kAttrReparse : attrs[d.name] & kTypeBits) << d.name;
    ++seen;
  }
  EXPECT_EQ(seen, attrs.size());
  ASSERT_TRUE(attrs.count("filelink"));
  EXPECT_EQ(attrs["filelink"] & platform::kAttrDirectory, 0u);
  if (running_on_wine()) {
    // Wine shows a link to a file as the file and leaves a dangling one out.
    EXPECT_EQ(attrs["filelink"] & platform::kAttrReparse, 0u);
    EXPECT_FALSE(attrs.count("dangling"));
  } else {
    EXPECT_NE(attrs["filelink"] & platform::kAttrReparse, 0u);
    ASSERT_TRUE(attrs.count("dangling"));
    EXPECT_NE(attrs["dangling"] & platform::kAttrReparse, 0u);
  }
}

TYPED_TEST(FileSystemContract, FullPathIsLexicalAndKeepsATrailingSeparator) {
  auto& fs = this->fs();
  const std::string s = this->sep();
  const std::string root = this->b.root();
  // `a` does not exist, and neither does `not` further down. Both resolve all the same, because
  // dots are folded in the text without looking at the disk.
  EXPECT_EQ(value_or_error(fs.full_path(root + s + "a" + s + ".." + s + "b")), root + s + "b");
  EXPECT_EQ(value_or_error(fs.full_path(root + s + "." + s + "sub")), root + s + "sub");
  EXPECT_EQ(value_or_error(fs.full_path(root + s + "sub" + s)), root + s + "sub" + s);
  EXPECT_EQ(value_or_error(fs.full_path(root + s + "not" + s + "there.txt")), root + s + "not" + s + "there.txt");

  const auto cwd = fs.current_directory();
  ASSERT_TRUE(cwd.ok()) << cwd.error();
  EXPECT_EQ(value_or_error(fs.full_path(".")), *cwd);
  // The current directory may be a root, which already ends in a separator. Adding another would
  // expect `//x.txt` where `/x.txt` is right.
  const std::string cwd_slash = cwd->back() == s[0] ? *cwd : *cwd + s;
  EXPECT_EQ(value_or_error(fs.full_path("x.txt")), cwd_slash + "x.txt");

  // A path that cannot fit a path buffer is refused, not cut.
  const auto too_long = fs.full_path(root + s + std::string(fs.max_path(), 'x'));
  ASSERT_FALSE(too_long.ok());
  EXPECT_NE(too_long.error(), 0u);

  const auto top = fs.full_path(s);
  ASSERT_TRUE(top.ok()) << top.error();
  EXPECT_TRUE(fs.is_root(*top)) << *top;
  EXPECT_FALSE(fs.is_root(root));
  EXPECT_FALSE(fs.is_unc(root));
}

TYPED_TEST(FileSystemContract, StatusTellsFilesFromFoldersAndMissingPaths) {
  auto& fs = this->fs();
  const std::string file = this->b.path("alpha.txt");
  const std::string dir = this->b.path("sub");
  const std::string missing = this->b.path("missing");

  ASSERT_TRUE(fs.status(file).ok());
  EXPECT_FALSE(fs.status(file)->is_dir);
  ASSERT_TRUE(fs.status(dir).ok());
  EXPECT_TRUE(fs.status(dir)->is_dir);
  EXPECT_FALSE(fs.status(missing).ok());
  // The parent folder exists and only the last name is missing, hence file not found and not path
  // not found.
  EXPECT_EQ(fs.status(missing).error(), platform::kErrorFileNotFound);

  // `is_directory` gives false both for a file and for a missing path, so it takes `exists` or
  // `status` to tell these apart.
  EXPECT_FALSE(fs.is_directory(file));
  EXPECT_TRUE(fs.is_directory(dir));
  EXPECT_FALSE(fs.is_directory(missing));
  EXPECT_TRUE(fs.exists(file));
  EXPECT_TRUE(fs.exists(dir));
  EXPECT_FALSE(fs.exists(missing));
}

TYPED_TEST(FileSystemContract, TextFileReadsBackInPiecesLikeFgets) {
  auto& fs = this->fs();
  const std::string path = this->b.path("notes.ini");
  {
    // The writer lives only in this block, so it is destroyed before the same path is opened for
    // reading.
    auto out = fs.create_text_write(path);
    ASSERT_TRUE(out.ok()) << out.error();
    (*out)->write("first line\nsecond\n");
    (*out)->write("\nlast");
  }
  auto in = fs.open_text_read(path);
  ASSERT_TRUE(in.ok()) << in.error();
  std::vector<std::string> pieces;
  std::string piece;
  while ((*in)->read_piece(piece, 4)) pieces.push_back(piece);
  // A piece ends after four characters or after a line feed, whichever comes first, and the line
  // feed stays in it. `first line` and its line feed thus give `firs`, `t li` and `ne` with the
  // line feed. Unlike the size passed to `fgets`, the limit leaves no room for a terminator: all
  // four are text.
  const std::vector<std::string> expected = {"firs", "t li", "ne\n", "seco", "nd\n", "\n", "last"};
  EXPECT_EQ(pieces, expected);
  // Reading past the end keeps returning false.
  EXPECT_FALSE((*in)->read_piece(piece, 4));

  auto again = fs.open_text_read(path);
  ASSERT_TRUE(again.ok()) << again.error();
  pieces.clear();
  while ((*again)->read_piece(piece, 200)) pieces.push_back(piece);
  // With a limit longer than any line, each piece is a whole line. The empty line is still a piece
  // of its own, and the last line comes back without a line feed because the file has none there.
  EXPECT_EQ(pieces, (std::vector<std::string>{"first line\n", "second\n", "\n", "last"}));
}

// Text mode: CR LF on disk reads as LF on both builds (a kova.ini written
// on Windows works on POSIX too); writing gives CR LF only on Windows.
TEST(RealTextFiles, CrLfOnDiskReadsAsLf) {
  RealBackend b;
  {
    // Binary mode keeps the stream from translating line ends, so the bytes on disk are exactly
    // those written here.
    std::ofstream raw(b.path("dos.ini"), std::ios::binary);
    raw << "a=1\r\nb=2\r\nlone\rcr\n";
  }
  auto in = b.fs().open_text_read(b.path("dos.ini"));
  ASSERT_TRUE(in.ok()) << in.error();
  std::vector<std::string> pieces;
  std::string piece;
  while ((*in)->read_piece(piece, 100)) pieces.push_back(piece);
  EXPECT_EQ(pieces, (std::vector<std::string>{"a=1\n", "b=2\n", "lone\rcr\n"}));

  // A piece that ends between CR and LF: the pair is one LF all the same.
  {
    std::ofstream raw(b.path("cut.ini"), std::ios::binary);
    raw << "abc\r\nabcd\r\nx\r";
  }
  auto cut = b.fs().open_text_read(b.path("cut.ini"));
  ASSERT_TRUE(cut.ok()) << cut.error();
  pieces.clear();
  while ((*cut)->read_piece(piece, 4)) pieces.push_back(piece);
  // For `abc` the CR LF pair counts as one character and fills the fourth place. `abcd` fills the
  // piece alone, so its pair becomes the next piece, a single line feed. The CR at the end of the
  // file has no LF behind it and is kept.
  EXPECT_EQ(pieces, (std::vector<std::string>{"abc\n", "abcd", "\n", "x\r"}));

  {
    auto out = b.fs().create_text_write(b.path("new.ini"));
    ASSERT_TRUE(out.ok()) << out.error();
    (*out)->write("x\ny\n");
  }
  // Read back in binary, so that the real line ends are compared and not translated ones.
  std::ifstream check(b.path("new.ini"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(check)), std::istreambuf_iterator<char>());
#ifdef _WIN32
  EXPECT_EQ(bytes, "x\r\ny\r\n");
#else
  EXPECT_EQ(bytes, "x\ny\n");
#endif
}

TYPED_TEST(FileSystemContract, TextFilesFailWithTheSystemErrorNumber) {
  auto& fs = this->fs();
  const auto missing = fs.open_text_read(this->b.path("missing.ini"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), platform::kErrorFileNotFound);
  // The new file's folder is missing, so the error is path not found, where the missing file above
  // gave file not found.
  const auto no_folder = fs.create_text_write(this->b.path("missing/new.ini"));
  ASSERT_FALSE(no_folder.ok());
  EXPECT_EQ(no_folder.error(), platform::kErrorPathNotFound);
  // A folder is no text file (the numbers differ: Windows says access
  // denied, POSIX that it is a directory).
  const auto folder = fs.open_text_read(this->b.path("sub"));
  ASSERT_FALSE(folder.ok());
  EXPECT_NE(folder.error(), 0u);
}

TYPED_TEST(FileSystemContract, ANewTextFileIsMadeWholeAndNeverOverAnExistingName) {
  auto& fs = this->fs();
  const std::string path = this->b.path("fresh.ini");
  ASSERT_TRUE(fs.create_new_text_file(path, "a=1\nb=2\n"));
  {
    auto in = fs.open_text_read(path);
    ASSERT_TRUE(in.ok());
    std::vector<std::string> pieces;
    std::string piece;
    while ((*in)->read_piece(piece, 100)) pieces.push_back(piece);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a=1\n", "b=2\n"}));
  }

  // An existing name makes the call fail with a nonzero error number.
  const platform::Status again = fs.create_new_text_file(this->b.path("alpha.txt"), "x");
  EXPECT_FALSE(again);
  EXPECT_NE(again.error(), 0u);
  EXPECT_FALSE(fs.create_new_text_file(this->b.path("missing/new.ini"), "x"));
  // Nothing but the one new file was left in the folder.
  EXPECT_EQ(this->names("*"), [] {
    // `kAllNames` is const and shared, so the expected set is a copy. A temporary or half-made
    // file left behind by any of the three calls would show up as an extra name.
    Names n = kAllNames;
    n.insert("fresh.ini");
    return n;
  }());
}

TYPED_TEST(FileSystemContract, MakeDirectoryCreatesOrAcceptsAnExistingOne) {
  auto& fs = this->fs();
  const std::string dir = this->b.path("made");
  EXPECT_TRUE(fs.make_directory(dir).ok());
  EXPECT_TRUE(fs.is_directory(dir));
  // Making the folder a second time still succeeds, so callers need not check for it first.
  EXPECT_TRUE(fs.make_directory(dir).ok());
  EXPECT_TRUE(fs.make_directory(this->b.path("sub")).ok());
  // Only the last level is made. A missing parent is an error and is not created along the way.
  const auto deep = fs.make_directory(this->b.path("missing/deeper"));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error(), platform::kErrorPathNotFound);
}

}  // namespace
}  // namespace kova::contract
