#include "listing/name_widths.h"

#include <cstddef>
#include <vector>

#include "listing/list_index.h"
#include "platform/char_width.h"
#include "util/parallel_for.h"
#include "util/thread_pool.h"

namespace kova {

void take_terminal_widths(FileList& list, WorkerPool* workers) {
  const size_t n = static_cast<size_t>(list.size());
  const std::vector<uint32_t>& order = list.order();
  // Each record is written by one task alone, and records do not share a
  // cache line.
  ThreadPool* const pool = pool_for_pass(list, workers);
  if (pool == nullptr) {
    for (file_entry& e : list) e.set_width(platform::terminal_columns(e.filename()));
    return;
  }
  parallel_for(*pool, n, kListChunk, [&list, &order](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      file_entry& e = *list.at_slot(order[i]);
      e.set_width(platform::terminal_columns(e.filename()));
    }
  });
}

}  // namespace kova
