// The names-only batch path against the file-record path it stands in for:
// the same folders, filespecs, exclusions and orders must give the same
// names in the same order, the same output encoding switch and the same
// error. Hostile names throughout: control characters, invalid UTF-8,
// names equal but for case, long, empty and dot-only extensions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "control/filespecs.h"
#include "control/options.h"
#include "core/file_list.h"
#include "core/run_state.h"
#include "core/worker_pool.h"
#include "fake/fake_platform.h"
#include "listing/exclusions.h"
#include "listing/name_list.h"
#include "listing/name_reader.h"
#include "listing/reader.h"
#include "listing/sort.h"

namespace kova {
namespace {

struct Listed {
  std::vector<std::string> names;
  bool wide = false;
  uint32_t error = 0;
};

NameOrder name_order() {
  const Settings& s = run().settings;
  return NameOrder{sort_key(s), s.dir_first != 0, s.reverse != 0};
}

// The records path: what a listing with sizes and times does, then the
// batch lines' names.
Listed by_records(const ReadOptions& options) {
  Listed out;
  FileList list;
  for (uint32_t i = 0; i < run().specs.filespec_count; ++i) {
    const ReadResult r = read_files(run().specs.filespec_list[i], options, list);
    out.wide |= r.wide_names;
    if (out.error == 0) out.error = r.error;
  }
  apply_exclusions(list, run().exclusions);
  sort_files(list, run().settings);
  for (const file_entry& e : list) out.names.emplace_back(e.filename());
  return out;
}

Listed by_names(const ReadOptions& options, WorkerPool& workers) {
  Listed out;
  NameList list(name_order());
  for (uint32_t i = 0; i < run().specs.filespec_count; ++i) {
    const ReadResult r = read_names(run().specs.filespec_list[i], options, run().exclusions, list);
    out.wide |= r.wide_names;
    if (out.error == 0) out.error = r.error;
  }
  list.sort(&workers);
  list.for_each([&out](std::string_view n) { out.names.emplace_back(n); });
  return out;
}

void hostile_folder(fake::FakePlatform& p) {
  const char* const files[] = {
      "plain.txt",    "tab\there.txt", "esc\x1b[31m.red",  "nl\nname",       "bad\xff\xfe.bin", "\xc3",
      "\x80lead.TXT", "x.markdown",    "y.abcdefg",        "trail.",         "noext",           ".profile",
      ".hidden.cfg",  "..x",           "abcdefgh",         "abcdefghi",      "ABCDEFGH.x",      "a",
      "A.b.c",        "z.TXT",         "\xCE\xA9mega.txt", "archive.tar.gz", "~tmp.t_t",        "_under",
      "0zero",
  };
  for (const char* f : files) p.fs.add_file(std::string("C:\\WORK\\") + f);
  p.fs.node("C:\\WORK\\\xCE\xA9mega.txt")->wide_first = true;
  for (const char* d : {"sub", "Sub.old", "zdir", "A_DIR", "...", "dir.bin"})
    p.fs.add_dir(std::string("C:\\WORK\\") + d);
  // Names equal but for case, and equal outright (a name the output
  // encoding lost characters of): the fake keeps its paths apart by case
  // alone, so these carry the name shown.
  const char* const shown[] = {"Readme", "README", "readme", "same.txt", "same.txt", "SAME.TXT"};
  int n = 0;
  for (const char* s : shown) p.fs.add_file("C:\\WORK\\shown" + std::to_string(n++)).shown_name = s;
  // Enough names past one key word alike to be sorted by the bytes after it.
  for (int i = 0; i < 80; ++i) {
    std::string name = (i % 3 == 0 ? "LongCommonPrefix_" : "longcommonprefix_") + std::to_string(i * 7 % 50);
    if (i % 5 == 0) name += ".dat";
    p.fs.add_file("C:\\WORK\\" + name + (i >= 50 ? "_" + std::to_string(i) : std::string()));
  }
  // Entries whose type the folder does not record: the status decides.
  p.fs.unknown_types = {"zdir", "plain.txt", "bad\xff\xfe.bin", "longcommonprefix_7", "dir.bin", "\xCE\xA9mega.txt"};
}

TEST(NameListing, SameNamesAndOrderAsTheRecordsForEveryNamesOnlyOption) {
  const std::vector<std::vector<std::string>> orders = {{"-n"}, {"-e"}, {"-z"}};
  const std::vector<std::vector<std::string>> spec_sets = {{"."}, {"*.txt", "*", "s*", "*.bin"}};
  const std::vector<std::vector<std::string>> exclusion_sets = {{}, {".bin", ".t?t", ".*x"}};
  int combos = 0;
  for (const auto& order : orders) {
    for (int variant = 0; variant < 8; ++variant) {
      for (const auto& specs : spec_sets) {
        for (const auto& exclusions : exclusion_sets) {
          for (unsigned threads : {1u, 4u}) {
            fake::FakePlatform p;
            hostile_folder(p);
            std::vector<std::string> args = {"-b", order[0]};
            if ((variant & 1) != 0) args.emplace_back("-r");
            if ((variant & 2) != 0) args.emplace_back("-g");
            if ((variant & 4) != 0) args.emplace_back("-f");
            for (const auto& a : args) parse_option_token(a.c_str());
            for (const auto& e : exclusions) run().exclusions.add_token(e);
            for (const auto& s : specs) add_filespec(s);
            ReadOptions options = read_options(run().settings, run().colors);
            ASSERT_TRUE(options.names_only);
            WorkerPool workers(threads);
            options.pool = &workers;
            const Listed records = by_records(options);
            const Listed names = by_names(options, workers);
            std::string label;
            for (const auto& a : args) label += a + " ";
            label += std::to_string(specs.size()) + " specs, " + std::to_string(exclusions.size()) +
                     " exclusions, threads " + std::to_string(threads);
            EXPECT_EQ(names.names, records.names) << label;
            EXPECT_EQ(names.wide, records.wide) << label;
            EXPECT_FALSE(records.names.empty()) << label;
            ++combos;
          }
        }
      }
    }
  }
  EXPECT_EQ(combos, 3 * 8 * 2 * 2 * 2);
}

TEST(NameListing, FolderThatCannotBeReadGivesItsErrorAndMissingPatternNone) {
  fake::FakePlatform p;
  p.fs.add_file("C:\\WORK\\a.txt");
  add_filespec(".");
  add_filespec("*.none");
  p.fs.fail_search("C:\\WORK\\*");
  parse_option_token("-b");
  const ReadOptions options = read_options(run().settings, run().colors);
  NameList list(name_order());
  EXPECT_EQ(read_names(run().specs.filespec_list[0], options, run().exclusions, list).error,
            platform::kErrorAccessDenied);
  EXPECT_EQ(read_names(run().specs.filespec_list[1], options, run().exclusions, list).error, 0u);
  EXPECT_TRUE(list.empty());
}

// Only folders first, or no folders, need an entry's folder bit: where the
// folder records no types, a plain listing by name reads no status.
TEST(NameListing, StatusOfUntypedEntriesReadOnlyWhenTheFolderBitMatters) {
  for (const char* extra : {"", "-f"}) {
    fake::FakePlatform p;
    p.fs.add_file("C:\\WORK\\a.txt");
    p.fs.add_dir("C:\\WORK\\d");
    p.fs.unknown_types = {"a.txt", "d"};
    p.fs.status_delay = std::chrono::microseconds(1);
    add_filespec(".");
    parse_option_token("-b");
    parse_option_token("-g");
    if (*extra != '\0') parse_option_token(extra);
    NameList list(name_order());
    read_names(run().specs.filespec_list[0], read_options(run().settings, run().colors), run().exclusions, list);
    list.sort(nullptr);
    std::vector<std::string> got;
    list.for_each([&got](std::string_view n) { got.emplace_back(n); });
    EXPECT_EQ(got, (*extra != '\0' ? std::vector<std::string>{"a.txt"} : std::vector<std::string>{"a.txt", "d"}));
    EXPECT_EQ(p.fs.status_threads.empty(), *extra == '\0') << extra;
  }
}

// Nor does such a listing ask where a link leads; with folders first, a
// link to a folder is listed among the folders.
TEST(NameListing, LinkTargetsAskedOnlyWhenTheFolderBitMatters) {
  for (const bool dir_first : {false, true}) {
    fake::FakePlatform p;
    p.fs.add_file("C:\\WORK\\a.txt");
    p.fs.add_dir("C:\\WORK\\z-link").attributes |= platform::kAttrReparse;
    add_filespec(".");
    parse_option_token("-b");
    if (!dir_first) parse_option_token("-g");
    ASSERT_EQ(run().settings.dir_first != 0, dir_first);
    NameList list(name_order());
    read_names(run().specs.filespec_list[0], read_options(run().settings, run().colors), run().exclusions, list);
    list.sort(nullptr);
    std::vector<std::string> got;
    list.for_each([&got](std::string_view n) { got.emplace_back(n); });
    EXPECT_EQ(got,
              (dir_first ? std::vector<std::string>{"z-link", "a.txt"} : std::vector<std::string>{"a.txt", "z-link"}));
    EXPECT_EQ(p.fs.link_targets_left, dir_first ? 0u : 1u);
  }
}

// Large lists take the sort's other paths (a top digit of several bytes,
// the pool, a part too large to copy that shares more than a key word):
// the same names through both sorts, for every order.
TEST(NameListing, LargeListsSortAsTheRecords) {
  uint32_t seed = 20270101;
  auto rnd = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  // The letters at both ends of the alphabet and the bytes just beside
  // them, which no case folding may touch.
  static const char kChars[] = "aAbBzZ@[`{09._-~ \x7f\x80\xc1\xda\xe1\xfa\xc3\xa9\xff";
  const auto make = [&](size_t count, const std::string& prefix) {
    std::vector<std::pair<std::string, bool>> v;
    for (size_t i = 0; i < count; ++i) {
      std::string name = prefix;
      if (!v.empty() && rnd(8) == 0) {
        name = v[rnd(static_cast<uint32_t>(v.size()))].first;  // a repeat, or a repeat but for case
        for (char& c : name) {
          if (rnd(3) == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
      } else {
        const uint32_t len = 1 + rnd(20);
        for (uint32_t k = 0; k < len; ++k) name += kChars[rnd(sizeof kChars - 1)];
      }
      v.emplace_back(name, rnd(10) == 0);
    }
    return v;
  };
  const std::vector<std::vector<std::pair<std::string, bool>>> sets = {make(6000, ""), make(70000, "sharedprefix_")};
  for (const auto& set : sets) {
    for (const char* key : {"-n", "-e"}) {
      for (int variant = 0; variant < 4; ++variant) {
        for (unsigned threads : {1u, 4u}) {
          fake::FakePlatform p;
          parse_option_token(key);
          if ((variant & 1) != 0) parse_option_token("-r");
          if ((variant & 2) != 0) parse_option_token("-g");
          FileList records;
          NameList names(name_order());
          for (const auto& [name, dir] : set) {
            file_entry* e = records.new_named_entry(name);
            e->is_dir = dir ? 1 : 0;
            records.append(e);
            names.add(name, dir);
          }
          sort_files(records, run().settings);
          WorkerPool workers(threads);
          // The larger set is sorted on the pool, as a list past
          // NameList::kPoolFrom is.
          names.sort(&workers, 65536);
          std::vector<std::string_view> want;
          for (const file_entry& e : records) want.push_back(e.filename());
          std::vector<std::string_view> got;
          names.for_each([&got](std::string_view n) { got.push_back(n); });
          ASSERT_EQ(got.size(), want.size());
          size_t differ = 0;
          while (differ < got.size() && got[differ] == want[differ]) ++differ;
          EXPECT_EQ(differ, got.size()) << set.size() << " names " << key << " variant " << variant << " threads "
                                        << threads;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kova
