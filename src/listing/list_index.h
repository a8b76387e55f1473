// The entries of a list by their place in it, for the fills that reach
// any line at once (a column's start, a range of lines on a worker).
#pragma once

#include <cstddef>
#include <vector>

#include "core/file_list.h"

namespace kova {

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

  // Asks the memory early for the record a few places on and the name of
  // one half as far (its record was asked for earlier): a sorted list
  // reaches its records and names out of the order they were made in.
  void prefetch(size_t i) const {
    if (i + kAhead < size()) __builtin_prefetch(&(*this)[i + kAhead]);
    if (i + kAhead / 2 < size()) __builtin_prefetch((*this)[i + kAhead / 2].c_name());
  }

 private:
  static constexpr size_t kAhead = 16;
  const FileList& list_;
  const std::vector<uint32_t>& order_;
  std::vector<const file_entry*> walked_;
};

}  // namespace kova
