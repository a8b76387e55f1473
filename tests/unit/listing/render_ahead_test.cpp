// Lines rendered ahead on the pool: the same bytes as on one thread, and
// only where nothing on the way out depends on what came before.
#include "listing/render_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_state.h"
#include "core/worker_pool.h"
#include "fake/fake_platform.h"
#include "listing_fixture.h"
#include "unit/console/run_console.h"

namespace kova::test {
namespace {

constexpr const char* kDir = "C:\\WORK\\";
constexpr int kEntries = 9000;  // several ranges of every format

// A folder whose cells touch everything a cell can: names that are not
// ASCII (wide, combining, invalid UTF-8), control characters, directories,
// links and shortcuts with and without targets, sizes of every unit, and
// file times that share their second with some neighbours and not others.
void fill_folder(fake::FakePlatform& p) {
  const char* const forms[] = {"f{}.txt",
                               "F{}.C",
                               "{}",
                               "na\xc3\xafve-{}.dat",
                               "\xe6\x97\xa5\xe6\x9c\xac{}",
                               "e\xcc\x81{}",
                               "bad\xff{}.x",
                               "tab\t{}",
                               "esc\x1b[31m{}",
                               "c1\xc2\x9b{}",
                               "long-name-for-the-field-{}.text"};
  for (int i = 0; i < kEntries; ++i) {
    std::string name = forms[static_cast<size_t>(i) % std::size(forms)];
    name.replace(name.find("{}"), 2, std::to_string(i));
    const std::string path = kDir + name;
    if (i % 97 == 0) {
      p.fs.add_dir(path);
      continue;
    }
    const uint64_t size = static_cast<uint64_t>(i) * static_cast<uint64_t>(i) * 977;
    // 133 170 000 000 000 000 ticks: 2023; a new second every few entries.
    const uint64_t time = 133170000000000000ULL + static_cast<uint64_t>(i / 3) * 10000000ULL;
    fake::FakeNode& node = p.fs.add_file(path, size, time);
    if (i % 211 == 0) {
      node.attributes |= platform::kAttrReparse;
      if (i % 2 == 0) p.services.final_paths[path] = "\\\\?\\D:\\t\x07" + std::to_string(i);
    }
    if (i % 307 == 0) {
      const std::string lnk = path + ".lnk";
      p.fs.add_file(lnk, 100, time);
      if (i % 2 == 0) p.services.shortcuts[lnk] = platform::ShortcutTarget{"C:\\target\\" + std::to_string(i), ""};
    }
  }
}

struct Listed {
  std::string out;
  std::string err;
  int status;
  size_t traces;
};

Listed list(const std::vector<std::string>& args, const char* threads, size_t room = 0) {
  fake::FakePlatform p;
  fill_folder(p);
  p.services.env["KOVA_THREADS"] = threads;
  if (room != 0) {
    p.services.stdout_error = 28;
    p.services.stdout_room = room;
    p.services.error_texts[28] = "No space left on device\n";
  }
  const int status = p.run(args);
  return {p.services.out, p.services.err, status, p.services.traces.size()};
}

TEST(RenderAhead, GivesTheBytesOfOneThreadInEveryFillAndFormat) {
  const std::vector<std::vector<std::string>> option_sets = {
      {"-1"},
      {"-2"},
      {"-4"},
      {"-6"},
      {"-1", "-h"},
      {"-2", "-h"},
      {"-4", "-h"},
      {"-6", "-h"},
      {"-1", "-z"},  // no sort: the list keeps no order, the chain is walked
      {"-6", "-z", "-h"},
      {"-2", "-t", "-r"},
      {"-4", "-e", "-g"},
      {"-1", "-a1", "-u"},
  };
  for (const auto& options : option_sets) {
    std::vector<std::string> args = {"kova"};
    args.insert(args.end(), options.begin(), options.end());
    const Listed one = list(args, "1");
    const Listed four = list(args, "4");
    std::string shown;
    for (const auto& o : options) shown += o + " ";
    ASSERT_EQ(one.status, 0) << shown;
    EXPECT_GT(one.out.size(), static_cast<size_t>(kEntries) * 10) << shown;
    EXPECT_TRUE(one.out == four.out) << shown;  // not printed: megabytes
    EXPECT_EQ(four.status, one.status) << shown;
    EXPECT_EQ(four.err, one.err) << shown;
    EXPECT_EQ(four.traces, one.traces) << shown;  // each shortcut traced once
  }
}

TEST(RenderAhead, AWriteErrorInTheMiddleIsReportedOnce) {
  const Listed full = list({"kova", "-1"}, "1");
  for (const char* threads : {"1", "4"}) {
    const Listed failed = list({"kova", "-1"}, threads, full.out.size() / 2);
    EXPECT_EQ(failed.status, 1) << threads;
    EXPECT_EQ(failed.err, "kova: write error: No space left on device\n") << threads;
    EXPECT_LT(failed.out.size(), full.out.size()) << threads;
    EXPECT_EQ(full.out.compare(0, failed.out.size(), failed.out), 0) << threads << ": a prefix of the listing";
  }
}

class RenderAheadWhere : public ListingTest {};

// Colour and a pausing console stay on the calling thread, as does a
// console that may still switch to UTF-8 and a small listing.
TEST_F(RenderAheadWhere, OnlyPlainUtf8OutputThatNeverPausesOnAPoolOfMany) {
  struct Case {
    bool redirected;
    bool color;
    bool pause;
    bool utf8;
    bool no_keyboard;
    unsigned threads;
    size_t entries;
    bool ahead;
  };
  const Case cases[] = {
      {true, false, true, true, false, 4, 10000, true},  // a file or pipe never pauses
      {true, false, false, true, false, 4, kRenderAheadFrom, true},
      {true, false, false, true, false, 4, kRenderAheadFrom - 1, false},
      {true, false, false, true, false, 1, 10000, false},
      {false, false, false, true, false, 4, 10000, true},    // a UTF-8 console without the pause
      {false, false, true, true, false, 4, 10000, false},    // the pause counts lines
      {false, false, true, true, true, 4, 10000, true},      // no key to wait for
      {false, true, false, true, false, 4, 10000, false},    // colour goes to the driver
      {false, false, false, false, false, 4, 10000, false},  // a code page that may switch
  };
  for (const Case& c : cases) {
    run().console.redirected = c.redirected;
    run().settings.color = c.color ? 1 : 0;
    run().settings.pause = c.pause ? 1 : 0;
    run().output.utf8 = c.utf8;
    run().output.no_keyboard = c.no_keyboard;
    WorkerPool pool(c.threads);
    ListingContext ctx = context();
    ctx.pool = &pool;
    EXPECT_EQ(may_render_ahead(ctx, c.entries), c.ahead)
        << c.redirected << c.color << c.pause << c.utf8 << c.no_keyboard << " " << c.threads << " " << c.entries;
  }
}

}  // namespace
}  // namespace kova::test
