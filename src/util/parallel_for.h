// A parallel-for over index ranges on the thread pool.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>

#include "util/thread_pool.h"

namespace kova {

// Calls body(begin, end) for consecutive ranges of at most chunk indices
// that together cover [0, count), on at most max_workers workers of the
// pool; the ranges are handed out one by one as the workers get free, so a
// slow range holds up no other. Returns when all are done.
template <typename Body>
void parallel_for(ThreadPool& pool, size_t count, size_t chunk, const Body& body, unsigned max_workers = ~0U) {
  if (count == 0) return;
  if (chunk == 0) chunk = 1;
  std::atomic<size_t> next{0};
  const size_t ranges = (count + chunk - 1) / chunk;
  const unsigned workers = max_workers < pool.size() ? max_workers : pool.size();
  const unsigned tasks = ranges < workers ? static_cast<unsigned>(ranges) : workers;
  for (unsigned t = 0; t < tasks; ++t) {
    pool.submit([&next, count, chunk, &body](unsigned) {
      for (;;) {
        const size_t begin = next.fetch_add(chunk, std::memory_order_relaxed);
        if (begin >= count) return;
        body(begin, begin + chunk < count ? begin + chunk : count);
      }
    });
  }
  while (!pool.wait_idle_for(std::chrono::milliseconds(1000))) {
  }
}

}  // namespace kova
