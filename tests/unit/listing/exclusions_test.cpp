/*
 * Runs exclusion patterns against entries read from a fake directory and checks which names stay
 * in the list. Patterns have to be in the run's exclusions before apply_exclusions, which works on
 * the list that read_files has filled. Most cases go through one helper that returns the remaining
 * names, while the others set up the run themselves to look at the stored patterns, a directory
 * entry or a whole program run.
 */
#include "listing/exclusions.h"
#include "core/run_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/filespecs.h"
#include "core/file_list.h"
#include "fake/fake_platform.h"
#include "listing/reader.h"

namespace kova {
namespace {

std::vector<std::string> excluded_run(const std::vector<std::string>& files, const std::vector<std::string>& patterns) {
  fake::FakePlatform p;
  for (const auto& f : files) p.fs.add_file("C:\\WORK\\" + f);
  for (const auto& pat : patterns) run().exclusions.add(pat.c_str());
  add_filespec(".");
  read_files(run().specs.filespec_list[0], read_options(run().settings, run().colors), run().files);
  // Taken before the removal, and used just in the failure message below.
  const int32_t before = run().files.size();
  apply_exclusions(run().files, run().exclusions);
  std::vector<std::string> kept;
  // Walking the links and comparing with size() catches an entry that was unlinked but not counted
  // off, or the reverse.
  for (const file_entry* e = run().files.head(); e != nullptr; e = e->next) kept.emplace_back(e->filename());
  EXPECT_EQ(run().files.size(), static_cast<int32_t>(kept.size()))
      << "count falls by the number removed (from " << before << ")";
  return kept;
}

using Names = std::vector<std::string>;

TEST(Exclusions, ByExtensionIgnoringCase) {
  EXPECT_EQ(excluded_run({"x.bak", "Y.BAK", "x.bak2", "bak"}, {".bak"}), (Names{"x.bak2", "bak"}));
}

// An extension counts up to eight characters with its dot: .profile has exactly eight and goes,
// .markdown has nine and stays as if the name had none.
TEST(Exclusions, DotStarKeepsNamesWithoutExtension) {
  EXPECT_EQ(excluded_run({"a.c", "README", "notes.markdown", ".profile"}, {".*"}), (Names{"README", "notes.markdown"}));
}

// The star needs a character to stand for: in .cc it meets the second c, but .c has already ended
// there, so x.c is the one that stays.
TEST(Exclusions, StarAfterTheEndOfTheShorterTextDoesNotMatch) {
  EXPECT_EQ(excluded_run({"x.cpp", "x.c", "x.cc"}, {".c*"}), (Names{"x.c"}));
}

TEST(Exclusions, LongPatternIsCutToEightCharacters) {
  fake::FakePlatform p;
  run().exclusions.add(".markdown");
  EXPECT_STREQ(run().exclusions.patterns[0].data(), ".markdow");
  EXPECT_EQ(excluded_run({"a.markdow", "b.markdown"}, {".markdown"}), (Names{"b.markdown"}));
}

// The first case removes two neighbours at the head, one entry in the middle and two at the tail;
// the second must leave an empty list.
TEST(Exclusions, FirstLastAndConsecutiveEntries) {
  EXPECT_EQ(excluded_run({"a.o", "b.o", "c.txt", "d.o", "e.txt", "f.o", "g.o"}, {".o"}), (Names{"c.txt", "e.txt"}));
  EXPECT_EQ(excluded_run({"a.o", "b.obj"}, {".o", ".obj"}), (Names{}));
  EXPECT_EQ(excluded_run({"a.o", "b.obj", "c"}, {".obj", ".o"}), (Names{"c"})) << "pattern order does not matter";
}

TEST(Exclusions, DirectoriesWithAMatchingExtensionGoToo) {
  fake::FakePlatform p;
  p.fs.add_dir("C:\\WORK\\src.old");
  p.fs.add_file("C:\\WORK\\keep.c");
  run().exclusions.add(".old");
  add_filespec(".");
  read_files(run().specs.filespec_list[0], read_options(run().settings, run().colors), run().files);
  apply_exclusions(run().files, run().exclusions);
  ASSERT_EQ(run().files.size(), 1);
  EXPECT_EQ(run().files.head()->filename(), "keep.c");
}

// The patterns run from .e0 to .e20; the twenty-first is dropped and slot 19 keeps .e19.
TEST(Exclusions, TwentySlots) {
  fake::FakePlatform p;
  for (int i = 0; i < 21; ++i) run().exclusions.add((".e" + std::to_string(i)).c_str());
  EXPECT_EQ(run().exclusions.count, 20);
  EXPECT_STREQ(run().exclusions.patterns[19].data(), ".e19");
}

TEST(Exclusions, EveryEntryExcludedShowsTheEmptyGroup) {
  fake::FakePlatform p;
  p.fs.add_dir("C:\\BIN");
  p.fs.add_file("C:\\WORK\\a.tmp");
  EXPECT_EQ(p.run({"C:\\BIN\\kova.exe", "-b", "!.tmp", "*.tmp"}), 0);
  EXPECT_EQ(p.services.out, "");
}

}  // namespace
}  // namespace kova
