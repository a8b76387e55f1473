/*
 * Checks how many worker threads are asked for through KOVA_THREADS, and that parallel_for hands
 * out a range of indexes to a pool without gaps or overlaps.
 */
#include "control/threads.h"

#include <gtest/gtest.h>

#include "fake/fake_platform.h"
#include "util/parallel_for.h"
#include "util/thread_pool.h"

namespace kova {
namespace {

TEST(WorkerThreads, FromTheEnvironmentOrTheMachine) {
  const unsigned machine = 0;  // the reader asks the machine when it needs to
  struct Case {
    const char* value;  // nullptr: not set
    unsigned want;
  };
  // Numbers above the limit are lowered to it, as 300 is to 256, but 99999 counts as unusable and
  // gives 0, like text, a sign or a trailing letter.
  const Case cases[] = {{nullptr, machine}, {"", machine},   {"1", 1},        {"4", 4},     {"0", machine},
                        {"x2", machine},    {"2x", machine}, {"-3", machine}, {"300", 256}, {"99999", machine}};
  for (const Case& c : cases) {
    fake::FakePlatform p;
    if (c.value != nullptr) p.services.env["KOVA_THREADS"] = c.value;
    EXPECT_EQ(worker_threads(), c.want) << (c.value != nullptr ? c.value : "(unset)");
  }
}

TEST(ThreadPool, ParallelForCoversEveryIndexOnce) {
  for (unsigned threads : {1u, 3u, 8u}) {
    ThreadPool pool(threads);
    // The counts lie around the chunk size of 256, where a wrong last chunk would show. The
    // counters need no lock as long as no two chunks share an index.
    for (size_t count : {0u, 1u, 255u, 256u, 257u, 10000u}) {
      std::vector<int> hits(count, 0);
      parallel_for(pool, count, 256, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) ++hits[i];
      });
      for (size_t i = 0; i < count; ++i) ASSERT_EQ(hits[i], 1) << threads << " " << count << " " << i;
    }
  }
}

}  // namespace
}  // namespace kova
