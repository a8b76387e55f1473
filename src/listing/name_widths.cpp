#include "listing/name_widths.h"

#include <cstddef>
#include <vector>

#include "platform/char_width.h"
#include "util/parallel_for.h"
#include "util/thread_pool.h"

namespace kova {

namespace {

// Below this many entries the names are measured on the calling thread.
constexpr size_t kWidthsOnPoolFrom = 65536;
constexpr size_t kWidthsChunk = 16384;

}  // namespace

void take_terminal_widths(FileList& list, WorkerPool* workers) {
  const size_t n = static_cast<size_t>(list.size());
  const std::vector<uint32_t>& order = list.order();
  // Each record is written by one task alone, and records do not share a
  // cache line.
  ThreadPool* const pool =
      workers != nullptr && !workers->single() && n >= kWidthsOnPoolFrom && !order.empty() ? workers->pool() : nullptr;
  if (pool == nullptr) {
    for (file_entry& e : list) e.set_width(platform::terminal_columns(e.filename()));
    return;
  }
  parallel_for(*pool, n, kWidthsChunk, [&list, &order](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      file_entry& e = *list.at_slot(order[i]);
      e.set_width(platform::terminal_columns(e.filename()));
    }
  });
}

}  // namespace kova
