#include "listing/sort.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/file_list.h"
#include "util/ascii.h"
#include "util/parallel_for.h"
#include "util/thread_pool.h"

namespace kova {

int compare_name(const file_entry* a, const file_entry* b) {
  // Names hold no NUL byte, so the zero padding of a short name's key sorts
  // it before every longer name that it begins.
  if (a->name_key != b->name_key) return a->name_key < b->name_key ? -1 : 1;
  return icompare(a->filename(), b->filename());
}

namespace {

// The list is sorted as an array of keys and records and then linked again
// in the new order: the comparisons read the key beside the record's name
// instead of following the chain to each record, and the sort moves runs
// that lie together in memory. The key decides the order on its own except
// where two keys are equal; then the tie comparator of the key decides,
// and after that the list order.
//
// A listing's list holds its records in the order it made them, so a
// record is named by its 32-bit slot, and the slot, rising along the list,
// is the list order itself: an in-place sort that breaks the last ties by
// slot gives the stable order in 12 bytes a record and no buffer. A list
// in any other order takes (key, pointer) pairs and std::stable_sort (24
// bytes a record with its buffer).
struct Slotted {
  uint32_t key_hi;
  uint32_t key_lo;
  uint32_t slot;
  uint64_t key() const { return (static_cast<uint64_t>(key_hi) << 32) | key_lo; }
};
struct Keyed {
  uint64_t key;
  file_entry* entry;
};

struct NoTie {
  int operator()(const file_entry*, const file_entry*) const { return 0; }
};
struct NameTie {
  int operator()(const file_entry* a, const file_entry* b) const { return icompare(a->filename(), b->filename()); }
};

// The first 8 bytes of the extension with A-Z folded, big-endian and
// zero-padded: an extension has at most 8 bytes and no NUL, so equal keys
// mean equal extensions and the key order is compare_ext's order.
uint64_t ext_key(const file_entry& e) {
  const std::string_view ext = e.ext();
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) {
    const unsigned char c = i < ext.size() ? ascii_lower_byte(ext[i]) : 0u;
    key = (key << 8) | c;
  }
  return key;
}

// A reversed order swaps the two sides of the comparison, so ties keep
// their list order both ways, as a reversed merge pass does.
template <typename Tie>
void sort_range(Keyed* first, Keyed* last, bool reversed, const Tie& tie, const FileList&, ThreadPool*) {
  if (reversed) {
    std::stable_sort(first, last, [&tie](const Keyed& a, const Keyed& b) {
      return b.key != a.key ? b.key < a.key : tie(b.entry, a.entry) < 0;
    });
  } else {
    std::stable_sort(first, last, [&tie](const Keyed& a, const Keyed& b) {
      return a.key != b.key ? a.key < b.key : tie(a.entry, b.entry) < 0;
    });
  }
}

// Below this many records the sort stays on the calling thread.
constexpr size_t kSortOnPoolFrom = 32768;

// Below this many elements a comparison sort is quicker than a radix pass.
constexpr ptrdiff_t kRadixMin = 64;

unsigned key_byte(const Slotted& s, int byte) { return static_cast<unsigned>(s.key() >> (56 - 8 * byte)) & 0xFFu; }

// Puts [first, last) in order of the key bytes from byte on (0 is the most
// significant), in place, one byte a level (the elements of one bucket
// swapped into it by cycles, as an American flag sort does); a part that
// is small, or whose keys are all equal, goes to finish, the full order. A
// byte that all elements share costs a count and no move: names that share
// a first letter, sizes far below 2^56.
// With a pool, a bucket of kSpawnMin elements or more is sorted by a task
// of its own: the buckets are apart in memory and their order is decided.
constexpr ptrdiff_t kSpawnMin = 8192;

template <typename Finish>
void radix_sort(Slotted* first, Slotted* last, int byte, bool reversed, const Finish& finish, ThreadPool* pool) {
  size_t count[256];
  for (;; ++byte) {
    if (last - first < kRadixMin || byte == 8) {
      finish(first, last);
      return;
    }
    std::fill(count, count + 256, size_t{0});
    for (const Slotted* p = first; p != last; ++p) ++count[key_byte(*p, byte)];
    if (count[key_byte(*first, byte)] != static_cast<size_t>(last - first)) break;
  }
  // Bucket d holds [begin[d], end[d]); a reversed order lays them out from
  // the highest byte down.
  size_t begin[256];
  size_t end[256];
  size_t at = 0;
  for (unsigned i = 0; i < 256; ++i) {
    const unsigned d = reversed ? 255 - i : i;
    begin[d] = at;
    at += count[d];
    end[d] = at;
  }
  size_t fill[256];
  std::copy(begin, begin + 256, fill);
  for (unsigned d = 0; d < 256; ++d) {
    while (fill[d] < end[d]) {
      Slotted moving = first[fill[d]];
      unsigned home = key_byte(moving, byte);
      while (home != d) {
        std::swap(moving, first[fill[home]++]);
        home = key_byte(moving, byte);
      }
      first[fill[d]++] = moving;
    }
  }
  for (unsigned d = 0; d < 256; ++d) {
    if (count[d] <= 1) continue;
    Slotted* const from = first + begin[d];
    Slotted* const to = first + end[d];
    if (pool != nullptr && to - from >= kSpawnMin) {
      pool->submit([from, to, byte, reversed, &finish, pool](unsigned) {
        radix_sort(from, to, byte + 1, reversed, finish, pool);
      });
    } else {
      radix_sort(from, to, byte + 1, reversed, finish, pool);
    }
  }
}

template <typename Tie>
void sort_range(Slotted* first, Slotted* last, bool reversed, const Tie& tie, const FileList& list, ThreadPool* pool) {
  const auto order = [&tie, &list, reversed](const Slotted& a, const Slotted& b) {
    const uint64_t ka = a.key();
    const uint64_t kb = b.key();
    if (ka != kb) return reversed ? kb < ka : ka < kb;
    const int t =
        reversed ? tie(list.at_slot(b.slot), list.at_slot(a.slot)) : tie(list.at_slot(a.slot), list.at_slot(b.slot));
    return t != 0 ? t < 0 : a.slot < b.slot;
  };
  // The radix passes order the keys, and the comparison sort the small
  // parts and the runs of equal keys, where the ties and the slots decide:
  // the order is the comparison sort's alone.
  const auto finish = [&order](Slotted* f, Slotted* l) { std::sort(f, l, order); };
  radix_sort(first, last, 0, reversed, finish, pool);
  if (pool != nullptr) {
    while (!pool->wait_idle_for(std::chrono::milliseconds(1000))) {
    }
  }
}

// Extension order is the extension pass over the name pass: one sort by
// extension with the full name (compare_name) to break its ties.
struct ExtThenName {
  int operator()(const file_entry* a, const file_entry* b) const { return compare_name(a, b); }
};

uint64_t key_of(const file_entry& e, SortKey key) {
  switch (key) {
    case SortKey::kExtension: return ext_key(e);
    case SortKey::kName: return e.name_key;
    case SortKey::kSize: return e.fsize;
    case SortKey::kDate:
      // The time compares as a signed number: flipping the top bit makes
      // the unsigned order the signed one.
      return e.ftime ^ (1ULL << 63);
    case SortKey::kNone: break;
  }
  return 0;
}

template <typename Elem>
void sort_part(Elem* first, Elem* last, SortKey key, bool reversed, const FileList& list, ThreadPool* pool) {
  if (last - first < 2) return;
  switch (key) {
    case SortKey::kExtension: sort_range(first, last, reversed, ExtThenName{}, list, pool); break;
    case SortKey::kName:
      // Names equal without regard to case have equal extensions, so the
      // extension pass that would come first cannot change this order.
      sort_range(first, last, reversed, NameTie{}, list, pool);
      break;
    case SortKey::kSize:
    case SortKey::kDate: sort_range(first, last, reversed, NoTie{}, list, pool); break;
    case SortKey::kNone: break;
  }
}

Slotted make_elem(Slotted*, uint64_t key, const file_entry* e) {
  return {static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key), e->slot};
}
Keyed make_elem(Keyed*, uint64_t key, file_entry* e) { return {key, e}; }
file_entry* record(const Slotted& s, const FileList& list) { return list.at_slot(s.slot); }
file_entry* record(const Keyed& k, const FileList&) { return k.entry; }

// Directories first is a stable split ahead of the sort, each part then
// sorted alone: the same order as a last stable pass by compare_dir_first,
// and the split walks the list once per part. False when the slots do not
// rise along each part, which the slot order needs.
template <typename Elem>
bool sort_as(FileList& list, SortKey key, bool dir_first, bool reversed, ThreadPool* pool) {
  std::vector<Elem> elems;
  elems.reserve(static_cast<size_t>(list.size()));
  bool rising = true;
  size_t dirs = 0;
  for (int part = 0; part < (dir_first ? 2 : 1); ++part) {
    uint32_t last_slot = 0;
    bool first = true;
    for (file_entry* e = list.head(); e != nullptr; e = e->next) {
      if (dir_first && (e->is_dir != 0) != (part == 0)) continue;
      if (!first && e->slot <= last_slot) rising = false;
      first = false;
      last_slot = e->slot;
      elems.push_back(make_elem(static_cast<Elem*>(nullptr), key_of(*e, key), e));
    }
    if (part == 0) dirs = elems.size();
  }
  if (std::is_same_v<Elem, Slotted> && !rising) return false;
  Elem* const begin = elems.data();
  if (dir_first) {
    sort_part(begin, begin + dirs, key, reversed, list, pool);
    sort_part(begin + dirs, begin + elems.size(), key, reversed, list, pool);
  } else {
    sort_part(begin, begin + elems.size(), key, reversed, list, pool);
  }
  // Each record's link is its own: a large list is linked in ranges on
  // the pool, as each link is a write to a record far from the last.
  const size_t n = elems.size();
  const auto link = [&elems, &list, n](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) record(elems[i], list)->next = i + 1 < n ? record(elems[i + 1], list) : nullptr;
  };
  if (pool != nullptr && n >= static_cast<size_t>(kSpawnMin)) {
    parallel_for(*pool, n, static_cast<size_t>(kSpawnMin), link);
  } else {
    link(0, n);
  }
  list.relink(Chain<file_entry>{record(elems.front(), list), record(elems.back(), list)});
  if constexpr (std::is_same_v<Elem, Slotted>) {
    // The walks that follow (the lines of a batch listing, the sums of
    // the footer) then need not chase the chain through memory.
    std::vector<uint32_t> order(elems.size());
    for (size_t i = 0; i < elems.size(); ++i) order[i] = elems[i].slot;
    list.set_order(std::move(order));
  }
  return true;
}

}  // namespace

void sort_files(FileList& list, const Settings& settings, WorkerPool* workers) {
  if (list.empty()) return;
  const SortKey key = sort_key(settings);
  const bool dir_first = settings.dir_first != 0;
  if (key == SortKey::kNone && !dir_first) return;
  const bool reversed = settings.reverse != 0;
  // The pool is asked for only by a list large enough to gain from it.
  ThreadPool* const pool =
      workers != nullptr && !workers->single() && static_cast<size_t>(list.size()) >= kSortOnPoolFrom ? workers->pool()
                                                                                                      : nullptr;
  if (!sort_as<Slotted>(list, key, dir_first, reversed, pool)) sort_as<Keyed>(list, key, dir_first, reversed, nullptr);
}

}  // namespace kova
