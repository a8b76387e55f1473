// The entries of a batch listing that shows names alone. A name goes to
// one store of names as it is read; beside it the list keeps 16 bytes an
// entry (24 in extension order): the sort key and a reference that packs
// the name's place in the store, its length and the folder bit. No full
// file record is made, and the sort moves nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/settings.h"

namespace kova {

class ThreadPool;
class WorkerPool;

// How a names-only listing is ordered: by name, by extension (and name),
// or in list order; folders first as a split ahead of the sort.
struct NameOrder {
  SortKey key = SortKey::kName;  // kName, kExtension or kNone
  bool dir_first = false;
  bool reversed = false;
};

// The first 8 bytes of text with A-Z folded, big-endian, zero-padded: the
// order of two keys is the folded byte order of their texts as far as
// either reaches 8 bytes (names hold no NUL byte).
uint64_t folded_prefix(std::string_view text);
// The extension of a name as listings split it: from the last dot, when
// that part is at most 8 characters long, else empty.
std::string_view name_extension(std::string_view name);

// A reference to a name in the store: its place (block << 20 | offset),
// its length (all ones for a name too long to count here: then its end is
// its NUL), a mark for an entry left out, and the folder bit.
namespace name_ref {
inline constexpr int kLenBits = 22;
inline constexpr uint64_t kLenMax = (uint64_t{1} << kLenBits) - 1;
inline constexpr uint64_t kDir = 1;
inline constexpr uint64_t kDropped = 2;
inline constexpr int kLenShift = 2;
inline constexpr int kAtShift = kLenShift + kLenBits;
inline constexpr int kBlockBits = 20;
}  // namespace name_ref

// The names, each followed by a NUL, in blocks that never move: a name
// keeps its address while the list grows.
class NameStore {
 public:
  // Copies name; the place to put in a reference.
  uint64_t add(std::string_view name);
  const char* at(uint64_t place) const {
    return blocks_[place >> name_ref::kBlockBits].get() + (place & ((uint64_t{1} << name_ref::kBlockBits) - 1));
  }

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t used_ = kBlock;
  static constexpr size_t kBlock = size_t{1} << name_ref::kBlockBits;
};

// The name a reference points to.
inline std::string_view name_view(const NameStore& store, uint64_t ref) {
  const char* at = store.at(ref >> name_ref::kAtShift);
  const uint64_t len = (ref >> name_ref::kLenShift) & name_ref::kLenMax;
  return len != name_ref::kLenMax ? std::string_view(at, len) : std::string_view(at);
}

// One entry as the sort sees it: W key words, then the reference.
template <int W>
struct NameRecord {
  uint64_t key[W];
  uint64_t ref;
};

class NameList {
 public:
  // The records carry the order's key: the folded name for kName, the
  // folded extension and the name for kExtension, nothing for kNone.
  explicit NameList(const NameOrder& order);

  // Appends an entry in list order.
  void add(std::string_view name, bool dir);
  const NameOrder& order() const { return order_; }
  // Entries added, the dropped ones too: the index the next one gets.
  size_t added() const { return count_; }
  // Entries in the listing: those added and not dropped.
  size_t size() const { return kept_; }
  bool empty() const { return kept_ == 0; }
  // Before sort: the i-th entry in list order, its name ending in a NUL.
  const char* name_at(size_t i) const { return store_.at(ref(i) >> name_ref::kAtShift); }
  void set_dir(size_t i, bool dir);
  // Leaves the i-th entry out of the listing.
  void drop(size_t i);

  // Below this many entries one thread sorts them sooner than a pool
  // could be started, fed and ended: the radix sort is a few milliseconds
  // of one thread's work up to here (paired runs: no gain from the pool at
  // 100,000 and 200,000 entries on Linux, a loss of 25 ms and 9 MB at
  // 100,000 under wine, where each thread's start, waits and end are
  // calls to the wine server).
  static constexpr size_t kPoolFrom = size_t{1} << 18;
  // Puts the entries in order, those dropped left out; a list of pool_from
  // entries or more is sorted on the workers (started for it), when there
  // are any.
  void sort(WorkerPool* workers, size_t pool_from = kPoolFrom);
  // After sort: f(name) for each entry in order.
  template <typename F>
  void for_each(const F& f) const;

 private:
  uint64_t& ref(size_t i) const { return chunks_[i / kChunk][i % kChunk * stride_ + stride_ - 1]; }
  template <int W>
  void sort_as(ThreadPool* pool);
  // The records of chunk c in use.
  size_t in_chunk(size_t c) const { return c + 1 < chunks_.size() ? kChunk : count_ - c * kChunk; }

  NameStore store_;
  NameOrder order_;
  size_t stride_;     // 64-bit words a record
  size_t count_ = 0;  // added
  size_t kept_ = 0;   // added and not dropped
  size_t dirs_ = 0;   // folders among those kept
  // The records as added, in chunks that are let go as the sort copies
  // them: the list never holds them twice over.
  std::vector<std::unique_ptr<uint64_t[]>> chunks_;
  // After sort: the records in order, of the width the list's key needs.
  std::unique_ptr<NameRecord<1>[]> sorted1_;
  std::unique_ptr<NameRecord<2>[]> sorted2_;
  size_t sorted_count_ = 0;
  // Which values occur at each key byte position: the top digit of the
  // sort of a large list.
  std::vector<uint8_t> seen_;
  static constexpr size_t kChunk = 1 << 15;
  // From this many entries on, the sort starts with a digit of several
  // key bytes, of at most kTopBuckets values.
  static constexpr size_t kTopDigitMin = 1 << 12;
  static constexpr size_t kTopBuckets = 1 << 16;
};

template <typename F>
void NameList::for_each(const F& f) const {
  // The names lie in list order, the records in sorted order: each name
  // is asked for some steps ahead, so that it is in the cache when needed.
  constexpr size_t kAhead = 16;
  const size_t n = sorted_count_;
  const auto walk = [&](const auto* sorted) {
    if (sorted == nullptr) return;
    for (size_t i = 0; i < n; ++i) {
      if (i + kAhead < n) __builtin_prefetch(store_.at(sorted[i + kAhead].ref >> name_ref::kAtShift));
      f(name_view(store_, sorted[i].ref));
    }
  };
  walk(sorted1_.get());
  walk(sorted2_.get());
}

}  // namespace kova
