/*
 * Runs read_files over folders built in the fake platform and checks the records it appends to
 * run().files, along with the error and the wide-name flag it returns. A case makes its
 * FakePlatform first, then sets options and filespecs, and calls read_options only after the
 * settings are final. Because reads append, a test that reads the same folder again for comparison
 * clears the list in between. The later tests read one folder in several ways, with the status
 * given at once or afterwards, types known or unknown and different thread counts, and expect
 * equal records.
 */
#include "listing/reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "control/filespecs.h"
#include "control/options.h"
#include "core/file_list.h"
#include "core/run_state.h"
#include "fake/fake_platform.h"
#include "platform/file_system.h"

namespace kova {
namespace {

using platform::kAttrDirectory;

// Follows the next links from head, so the tests check the chain itself as well as the stored
// count. The pointers lead into run().files and have to be fetched again after a clear.
std::vector<const file_entry*> entries() {
  std::vector<const file_entry*> v;
  for (const file_entry* e = run().files.head(); e != nullptr; e = e->next) v.push_back(e);
  return v;
}

std::vector<std::string> names() {
  std::vector<std::string> v;
  for (const file_entry* e : entries()) v.emplace_back(e->filename());
  return v;
}

TEST(ReadFiles, SplitsBaseNameAndExtension) {
  struct Case {
    const char* name;
    bool dir;
    const char* base;
    const char* ext;
    uint8_t shortcut;
  };
  // An extension counts up to seven characters after the dot: .torrent and .profile are split off,
  // while .markdown with eight stays in the base name. Only the last dot matters, a lone trailing
  // dot is an extension, and a short dot name such as .profile has an empty base. The shortcut
  // flag ignores case but needs the whole extension, so .lnk2 does not set it.
  const Case cases[] = {
      {"archive.tar.gz", false, "archive.tar", ".gz", 0},
      {"README", false, "README", "", 0},
      {"notes.markdown", false, "notes.markdown", "", 0},
      {"page.torrent", false, "page", ".torrent", 0},
      {".profile", false, "", ".profile", 0},
      {".gitignore", false, ".gitignore", "", 0},
      {"Start.LNK", false, "Start", ".LNK", 1},
      {"x.lnk2", false, "x", ".lnk2", 0},
      {"a.l?k", false, "a", ".l?k", 0},
      {"src.old", true, "src", ".old", 0},
      {"trail.", false, "trail", ".", 0},
  };
  fake::FakePlatform p;
  for (const auto& c : cases) {
    if (c.dir) {
      p.fs.add_dir(std::string("C:\\WORK\\") + c.name);
    } else {
      p.fs.add_file(std::string("C:\\WORK\\") + c.name);
    }
  }
  add_filespec(".");
  read_files(run().specs.filespec_list[0], read_options(run().settings, run().colors), run().files);
  const auto v = entries();
  // Has to hold before the loop, which indexes cases by the position in v. It also shows that the
  // "." and ".." entries of the search were left out.
  ASSERT_EQ(v.size(), std::size(cases));
  EXPECT_EQ(run().files.size(), static_cast<int32_t>(std::size(cases)));
  for (size_t i = 0; i < v.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(v[i]->filename(), c.name) << "read order";
    EXPECT_EQ(v[i]->base_name(), c.base) << c.name;
    EXPECT_EQ(v[i]->ext(), c.ext) << c.name;
    EXPECT_EQ(v[i]->is_shortcut, c.shortcut) << c.name;
    // For a folder is_dir holds the directory attribute bit itself, not 1, so other code should
    // test it for nonzero.
    EXPECT_EQ(v[i]->is_dir, c.dir ? kAttrDirectory : 0u) << c.name;
  }
}

TEST(ReadFiles, FiltersByAttributesAndMode) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> listed;
  };
  // -a drops read-only, hidden and system entries, and -f drops folders; together they leave only
  // plain. The volume label is in no expected list, whatever the options.
  const Case cases[] = {
      {{}, {"plain", "ro", "hid", "sys", ".config", "...", "sub"}},
      {{"-a"}, {"plain", ".config", "...", "sub"}},
      {{"-f"}, {"plain", "ro", "hid", "sys"}},
      {{"-a", "-f"}, {"plain"}},
  };
  for (const auto& c : cases) {
    fake::FakePlatform p;
    p.fs.add_file("C:\\WORK\\plain");
    p.fs.add_file("C:\\WORK\\ro").attributes |= platform::kAttrReadOnly;
    p.fs.add_file("C:\\WORK\\hid").attributes |= platform::kAttrHidden;
    p.fs.add_file("C:\\WORK\\sys").attributes |= platform::kAttrSystem;
    // Assigned rather than or-ed in, so the entry carries just these two bits.
    p.fs.add_file("C:\\WORK\\label").attributes = platform::kAttrVolume | platform::kAttrArchive;
    p.fs.add_dir("C:\\WORK\\.config");
    // A real folder whose name is only dots: the reader may skip exactly "." and "..", not names
    // that merely begin with them.
    p.fs.add_dir("C:\\WORK\\...");
    p.fs.add_dir("C:\\WORK\\sub");
    for (const auto& a : c.args) parse_option_token(a.c_str());
    add_filespec(".");
    read_files(run().specs.filespec_list[0], read_options(run().settings, run().colors),
               run().files);  // the fake search returns "." and ".." first, as Windows does
    EXPECT_EQ(names(), c.listed) << (c.args.empty() ? "defaults" : c.args[0]);
    EXPECT_EQ(run().files.size(), static_cast<int32_t>(c.listed.size()));
  }
}

TEST(ReadFiles, TimesSizesAndWidth) {
  for (int option = 0; option < 4; ++option) {
    fake::FakePlatform p;
    // The size needs more than 32 bits, so a record that kept only the low half would fail the
    // check below.
    auto& n = p.fs.add_file("C:\\WORK\\t.bin", 0x123456789ull);
    n.creation_time = 100;
    n.access_time = 200;
    n.write_time = 300;
    p.fs.add_file("C:\\WORK\\\xCE\xA9mega.txt");  // Ωmega.txt: first character above U+00FF
    run().settings.fdate_option = static_cast<uint8_t>(option);
    add_filespec(".");
    const ReadResult r =
        read_files(run().specs.filespec_list[0], read_options(run().settings, run().colors), run().files);
    const auto v = entries();
    ASSERT_EQ(v.size(), 2u);
    // Option 1 picks the access time and 2 the creation time; 0 and 3 both give the write time.
    EXPECT_EQ(v[0]->ftime, option == 1 ? 200u : option == 2 ? 100u : 300u) << option;
    EXPECT_EQ(v[0]->fsize, 0x123456789ull);
    EXPECT_EQ(v[0]->attrib, platform::kAttrArchive);
    EXPECT_EQ(v[1]->name_width, 9u) << "UTF-16 code units, not bytes";
    EXPECT_TRUE(r.wide_names) << "a name above U+00FF needs the console in UTF-8";
    EXPECT_EQ(p.console.code_page, 437u) << "the reader leaves the output to the stage that owns it";
  }
}

TEST(ReadFiles, LaterWideCharactersKeepTheCodePage) {
  fake::FakePlatform p;
  p.fs.add_file("C:\\WORK\\a\xCE\xA9.txt");
  add_filespec(".");
  read_files(run().specs.filespec_list[0], read_options(run().settings, run().colors), run().files);
  EXPECT_EQ(p.console.code_page, 437u);
}

TEST(ReadFiles, ColorFromTheRulesOnlyInColorMode) {
  fake::FakePlatform p;
  p.fs.add_file("C:\\WORK\\a.cpp");
  p.fs.add_file("C:\\WORK\\b.zzz");
  p.fs.add_file("C:\\WORK\\noext");
  const ext_color_rule rules[] = {{14, ".cpp"}, {13, ".c*"}};
  // Rules are tried in table order. Both patterns match .cpp, so the result 14 rather than 13
  // depends on .cpp being stored first.
  for (const auto& r : rules) run().colors.ext_color_rules[run().colors.ext_rule_count++] = r;
  add_filespec(".");
  run().settings.color = 0;
  read_files(run().specs.filespec_list[0], read_options(run().settings, run().colors), run().files);
  for (const file_entry* e : entries()) EXPECT_EQ(e->ext_color, 0) << e->filename();
  run().files.clear();
  run().settings.color = 1;
  // The options are built again here, after the switch to colour mode; those of the first read
  // were made with colour off.
  read_files(run().specs.filespec_list[0], read_options(run().settings, run().colors), run().files);
  const auto v = entries();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0]->ext_color, 14) << "the first matching rule wins";
  EXPECT_EQ(v[1]->ext_color, run().settings.colordefalt);
  EXPECT_EQ(v[2]->ext_color, run().settings.colordefalt) << "an empty extension matches no dotted pattern";
}

TEST(ReadFiles, FailedConversionIsTracedAndReadsNothing) {
  fake::FakePlatform p;
  p.fs.add_file("C:\\WORK\\a.txt");
  add_filespec(".");
  // The failure is tied to the full search pattern that the filespec "." turns into, and the trace
  // must repeat both that pattern and the code given here.
  p.fs.fail_conversion("C:\\WORK\\*", 1113);
  read_files(run().specs.filespec_list[0], read_options(run().settings, run().colors), run().files);
  EXPECT_EQ(run().files.size(), 0);
  EXPECT_EQ(run().files.head(), nullptr);
  ASSERT_EQ(p.services.traces.size(), 1u);
  EXPECT_EQ(p.services.traces[0], "C:\\WORK\\*: a2u failed: 1113\n");
}

// A folder that cannot be read is not an empty one: the caller gets the
// system's error; a pattern that matches nothing is no error.
TEST(ReadFiles, SearchThatCannotStartGivesItsError) {
  fake::FakePlatform p;
  p.fs.add_file("C:\\WORK\\a.txt");
  add_filespec(".");
  add_filespec("*.none");
  // Only the first filespec's pattern fails; "*.none" still searches normally and finds nothing.
  p.fs.fail_search("C:\\WORK\\*");
  const ReadOptions options = read_options(run().settings, run().colors);
  EXPECT_EQ(read_files(run().specs.filespec_list[0], options, run().files).error, platform::kErrorAccessDenied);
  EXPECT_EQ(run().files.size(), 0);
  // Unlike a failed conversion, a failed search leaves no trace; the returned error is the only
  // sign of it.
  EXPECT_TRUE(p.services.traces.empty());
  EXPECT_EQ(read_files(run().specs.filespec_list[1], options, run().files).error, 0u);
}

TEST(ReadFiles, TwoFilespecsAppendWithoutDroppingDuplicates) {
  fake::FakePlatform p;
  p.fs.add_file("C:\\WORK\\a.txt");
  p.fs.add_file("C:\\WORK\\b.c");
  add_filespec("*.txt");
  add_filespec("*");
  read_files(run().specs.filespec_list[0], read_options(run().settings, run().colors), run().files);
  read_files(run().specs.filespec_list[1], read_options(run().settings, run().colors), run().files);
  // a.txt matches both patterns and is kept twice, the first filespec's match ahead of everything
  // from the second.
  EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "a.txt", "b.c"}));
  // The second read continues an existing chain, so tail has to move on to its last record.
  EXPECT_EQ(run().files.tail(), entries().back());
}

TEST(ReadFiles, BatchByNameAsksForNamesAndTypesOnly) {
  struct Case {
    std::vector<std::string> args;
    platform::FindDetail detail;
  };
  // Names and types are enough only for -b with an order that needs nothing more. -a filters on
  // attributes, so it asks for full detail even in a batch listing, as does any listing without
  // -b.
  const Case cases[] = {
      {{"-b"}, platform::FindDetail::kNamesAndTypes},
      {{"-b", "-e"}, platform::FindDetail::kNamesAndTypes},
      {{"-b", "-z"}, platform::FindDetail::kNamesAndTypes},
      {{"-b", "-s"}, platform::FindDetail::kFull},
      {{"-b", "-t"}, platform::FindDetail::kFull},
      {{"-b", "-a"}, platform::FindDetail::kFull},
      {{}, platform::FindDetail::kFull},
  };
  for (const auto& c : cases) {
    fake::FakePlatform p;
    for (const auto& a : c.args) parse_option_token(a.c_str());
    add_filespec(".");
    read_files(run().specs.filespec_list[0], read_options(run().settings, run().colors), run().files);
    ASSERT_EQ(p.fs.searches.size(), 1u);
    EXPECT_EQ(p.fs.searches[0].second, c.detail) << (c.args.size() > 1 ? c.args[1] : "");
  }
}

}  // namespace
}  // namespace kova

namespace kova {
namespace {

// What a listing keeps of a record, to compare two reads of one folder.
struct Kept {
  std::string name;
  uint16_t attrib;
  uint64_t ftime;
  uint64_t fsize;
  uint8_t is_dir;
  uint8_t ext_color;
  uint32_t name_width;
  // Compares all the fields, so a difference in any one of them makes two reads unequal.
  bool operator==(const Kept&) const = default;
};

// Reads the folder once, with the fake giving the status either with each name or only when asked.
// The names are copied into strings, so an earlier result survives the clear that starts the next
// read.
std::vector<Kept> read_all(fake::FakePlatform& p, const ReadOptions& o, bool deferred, bool& wide) {
  p.fs.defer_status = deferred;
  run().files.clear();
  wide = read_files("C:\\WORK\\*", o, run().files).wide_names;
  std::vector<Kept> out;
  for (const file_entry& e : run().files) {
    out.push_back({std::string(e.filename()), e.attrib, e.ftime, e.fsize, e.is_dir, e.ext_color, e.name_width});
  }
  return out;
}

// Names first and the status afterwards (on the pool above the threshold)
// choose and fill the same records, in the same order, as the status with
// each name; an entry gone before its status is a plain file by name.
TEST(ReadFiles, StatusReadAfterTheNamesGivesTheSameRecords) {
  // The two sizes are meant to fall on either side of the threshold for using the pool.
  for (int count : {40, 5000}) {
    fake::FakePlatform p;
    for (int i = 0; i < count; ++i) {
      // The number keeps names distinct while the prefixes mix in dot names and wide first
      // characters: 1 gives n1.c, 11 gives .n11.c, and 13 starts with the wide character.
      const std::string name = (i % 11 == 0 ? "." : "") + std::string(i % 13 == 0 ? "\xE4\xB8\xAD" : "n") +
                               std::to_string(i) + (i % 3 == 0 ? ".txt" : ".c");
      if (i % 7 == 0) {
        p.fs.add_dir("C:\\WORK\\" + name).write_time = static_cast<uint64_t>(i) * 3;
        continue;
      }
      auto& f = p.fs.add_file("C:\\WORK\\" + name, static_cast<uint64_t>(i) * 10, static_cast<uint64_t>(i));
      // Never 0, and it is the time these reads keep, so a file whose status was not filled in
      // would stand out.
      f.access_time = static_cast<uint64_t>(i) + 1;
      if (i % 5 == 0) f.attributes |= platform::kAttrReadOnly;
      if (i % 17 == 0) f.attributes |= platform::kAttrSystem;
    }
    for (bool show_all : {true, false}) {
      for (bool files_only : {false, true}) {
        for (unsigned threads : {1u, 4u, 0u}) {
          ReadOptions o = read_options(run().settings, run().colors);
          o.show_all = show_all;
          o.files_only = files_only;
          o.file_time = FileTime::kAccess;
          WorkerPool pool(threads);
          // The options hold only a pointer, so the pool has to outlive both reads below.
          o.pool = &pool;
          bool wide_full = false;
          bool wide_deferred = false;
          const auto full = read_all(p, o, false, wide_full);
          const auto deferred = read_all(p, o, true, wide_deferred);
          EXPECT_EQ(deferred, full) << count << " " << show_all << files_only << threads;
          EXPECT_EQ(wide_deferred, wide_full);
          // Two empty lists would compare equal, so the comparison proves something only if
          // entries were read.
          EXPECT_FALSE(full.empty());
        }
      }
    }
    p.fs.vanish_before_status = {"n1.c", ".n11.c"};
    // The default options keep hidden entries, which .n11.c needs in order to be listed at all.
    ReadOptions o = read_options(run().settings, run().colors);
    WorkerPool pool(4);
    o.pool = &pool;
    bool wide = false;
    const auto got = read_all(p, o, true, wide);
    int gone = 0;
    for (const Kept& k : got) {
      if (k.name != "n1.c" && k.name != ".n11.c") continue;
      ++gone;
      // With no status to go by, the attributes come from the name: a leading dot adds hidden to
      // archive.
      EXPECT_EQ(k.attrib, k.name[0] == '.' ? platform::kAttrArchive | platform::kAttrHidden : platform::kAttrArchive);
      EXPECT_EQ(k.fsize + k.ftime, 0u) << k.name;
    }
    // The checks above run only for entries that are found; this one proves that both vanished
    // files are still listed.
    EXPECT_EQ(gone, 2);
  }
}

// A names-only listing of a folder that records no entry types (network
// and FUSE file systems) asks the status of those entries, on the pool,
// and keeps the records and their order as where the types are known.
TEST(ReadFiles, NamesOnlyWithUnknownTypesGivesTheSameRecords) {
  fake::FakePlatform p;
  std::set<std::string> some;
  std::set<std::string> every;
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "e" + std::to_string(i) + (i % 4 == 0 ? "" : ".txt");
    if (i % 9 == 0) {
      p.fs.add_dir("C:\\WORK\\" + name);
    } else {
      p.fs.add_file("C:\\WORK\\" + name, 10);
    }
    // The first hundred entries keep their types, so unknown ones first turn up partway through
    // the read. Every multiple of 9 is also one of 3, so all folders from e108 on are among them.
    if (i >= 100 && i % 3 == 0) some.insert(name);
    every.insert(name);
  }
  // The search returns these two as well, and they must be left out even when their type is
  // unknown.
  every.insert(".");
  every.insert("..");
  for (bool files_only : {false, true}) {
    for (unsigned threads : {1u, 4u, 0u}) {
      ReadOptions o = read_options(run().settings, run().colors);
      o.names_only = true;
      o.show_all = true;
      o.files_only = files_only;
      WorkerPool pool(threads);
      o.pool = &pool;
      std::vector<std::vector<std::pair<std::string, uint8_t>>> reads;
      // The null entry stands for a folder with all types known and comes last, so reads[2] is the
      // reference for the other two. The cast gives the list a single element type, which a bare
      // nullptr would prevent.
      for (const auto* unknown : {&some, &every, static_cast<std::set<std::string>*>(nullptr)}) {
        p.fs.unknown_types = unknown != nullptr ? *unknown : std::set<std::string>{};
        run().files.clear();
        read_files("C:\\WORK\\*", o, run().files);
        // The reference is good only for this round, since the next emplace_back may move the
        // elements.
        auto& got = reads.emplace_back();
        for (const file_entry& e : run().files) got.emplace_back(e.filename(), e.is_dir);
      }
      EXPECT_EQ(reads[0], reads[2]) << files_only << threads;
      EXPECT_EQ(reads[1], reads[2]) << files_only << threads;
      // Multiples of 9 from 0 to 2997 make 334 folders, so 2666 entries remain when only files are
      // wanted.
      EXPECT_EQ(reads[2].size(), files_only ? 3000u - 334u : 3000u);
    }
  }
}

// Status calls that each take a round trip go to the pool even in a folder
// far too small to gain from it on a local disk.
TEST(ReadFiles, SlowStatusCallsAreSpreadOverThePool) {
  fake::FakePlatform p;
  p.fs.defer_status = true;
  for (int i = 0; i < 200; ++i) p.fs.add_file("C:\\WORK\\f" + std::to_string(i), 1);
  // One after another, the 200 calls would take at least 400 ms; four threads could share that
  // wait.
  p.fs.status_delay = std::chrono::milliseconds(2);
  ReadOptions o = read_options(run().settings, run().colors);
  WorkerPool pool(4);
  o.pool = &pool;
  read_files("C:\\WORK\\*", o, run().files);
  EXPECT_EQ(run().files.size(), 200u);
  // Asks only for more than one thread, because how the calls are divided among the workers
  // depends on scheduling.
  EXPECT_GT(p.fs.status_threads.size(), 1u);
}

}  // namespace
}  // namespace kova
