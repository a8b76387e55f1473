// The entries of a list by their place in it, for the fills that reach
// any line at once (a column's start, a range of lines on a worker).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/file_list.h"
#include "core/worker_pool.h"
#include "util/thread_pool.h"

namespace kova {

// A pass over every entry of a large sorted list (sums, widths) goes over
// the pool in chunks of kListChunk; nullptr where one walk on the calling
// thread does it: a small list, one thread, or a list that keeps no order
// to reach its records by.
inline constexpr size_t kListOnPoolFrom = 65536;
inline constexpr size_t kListChunk = 16384;
inline ThreadPool* pool_for_pass(const FileList& list, WorkerPool* workers) {
  if (workers == nullptr || workers->single() || static_cast<size_t>(list.size()) < kListOnPoolFrom) return nullptr;
  return list.order().empty() ? nullptr : workers->pool();
}

class ListIndex {
 public:
  // The sort's order where the list keeps one (nothing to walk or hold),
  // else one walk of the chain.
  explicit ListIndex(const FileList& list) : list_(list), order_(list.order()) {
    if (!order_.empty()) return;
    walked_.reserve(static_cast<size_t>(list.size()));
    for (const file_entry* e = list.head(); e != nullptr; e = e->next) walked_.push_back(e);
  }

  size_t size() const { return order_.empty() ? walked_.size() : order_.size(); }
  const file_entry& operator[](size_t i) const { return order_.empty() ? *walked_[i] : *list_.at_slot(order_[i]); }

  // Loads the records [from, to) in a loop that does nothing else, so that
  // the processor has many of them on the way at once: a loop that formats
  // each cell between them waited for each in turn, prefetches 16 or 64
  // records ahead notwithstanding (measured on a virtual machine, where a
  // miss in the TLB costs most).
  void warm(size_t from, size_t to) const {
    uint8_t seen = 0;
    for (size_t i = from; i < to; ++i) seen |= (*this)[i].is_dir;
    __asm__ volatile("" : : "r"(seen));
  }

 private:
  const FileList& list_;
  const std::vector<uint32_t>& order_;
  std::vector<const file_entry*> walked_;
};

}  // namespace kova
