#include "listing/sort.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/run_state.h"
#include "core/file_list.h"
#include "util/ascii.h"

namespace kova {

namespace {

// The comparator of one pass as a type, so that the merge inlines it.
struct ByPointer {
  entry_comparator cmp;
  int operator()(const file_entry* a, const file_entry* b) const { return cmp(a, b); }
};

}  // namespace

int compare_ext(const file_entry* a, const file_entry* b) {
  const auto ea = a->ext();
  const auto eb = b->ext();
  return icompare(ea, eb);
}

int compare_name(const file_entry* a, const file_entry* b) {
  // Names hold no NUL byte, so the zero padding of a short name's key sorts
  // it before every longer name that it begins.
  if (a->name_key != b->name_key) return a->name_key < b->name_key ? -1 : 1;
  return icompare(a->filename(), b->filename());
}

int compare_size(const file_entry* a, const file_entry* b) {
  return a->fsize > b->fsize ? 1 : a->fsize < b->fsize ? -1 : 0;
}

int compare_time(const file_entry* a, const file_entry* b) {
  const auto ta = static_cast<int64_t>(a->ftime);
  const auto tb = static_cast<int64_t>(b->ftime);
  return ta > tb ? 1 : ta < tb ? -1 : 0;
}

int compare_dir_first(const file_entry* a, const file_entry* b) {
  if (a->is_dir != 0 && b->is_dir == 0) return -1;
  if (b->is_dir != 0 && a->is_dir == 0) return 1;
  return 0;
}

// The halves are cut by count, ties to the first half: every pass is
// stable, so multi-key orders stack.
file_entry* merge_sort_list(file_entry* list, entry_comparator c) { return stable_sort_list(list, ByPointer{c}); }

namespace {

// The list is sorted as an array of (key, record) pairs and then linked
// again in the new order: the comparisons read the key beside the pointer
// instead of following the chain to each record, and std::stable_sort
// merges runs that lie together in memory. The key decides the order on
// its own except where two keys are equal; then the tie comparator of the
// key decides, and after that the list order.
struct Keyed {
  uint64_t key;
  file_entry* entry;
};

struct NoTie {
  int operator()(const file_entry*, const file_entry*) const { return 0; }
};
struct NameTie {
  int operator()(const file_entry* a, const file_entry* b) const {
    return icompare(a->filename(), b->filename());
  }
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
void sort_range(Keyed* first, Keyed* last, bool reversed, const Tie& tie) {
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

// Extension order is the extension pass over the name pass: one sort by
// extension with the full name (compare_name) to break its ties.
struct ExtThenName {
  int operator()(const file_entry* a, const file_entry* b) const { return compare_name(a, b); }
};

uint64_t key_of(const file_entry& e, SortKey key) {
  switch (key) {
    case SortKey::kExtension:
      return ext_key(e);
    case SortKey::kName:
      return e.name_key;
    case SortKey::kSize:
      return e.fsize;
    case SortKey::kDate:
      // The time compares as a signed number: flipping the top bit makes
      // the unsigned order the signed one.
      return e.ftime ^ (1ULL << 63);
    case SortKey::kNone:
      break;
  }
  return 0;
}

void sort_part(Keyed* first, Keyed* last, SortKey key, bool reversed) {
  if (last - first < 2) return;
  switch (key) {
    case SortKey::kExtension:
      sort_range(first, last, reversed, ExtThenName{});
      break;
    case SortKey::kName:
      // Names equal without regard to case have equal extensions, so the
      // extension pass that would come first cannot change this order.
      sort_range(first, last, reversed, NameTie{});
      break;
    case SortKey::kSize:
    case SortKey::kDate:
      sort_range(first, last, reversed, NoTie{});
      break;
    case SortKey::kNone:
      break;
  }
}

}  // namespace

void sort_files(FileList& list, const Settings& settings) {
  if (list.empty()) return;
  const SortKey key = sort_key(settings);
  const bool dir_first = settings.dir_first != 0;
  if (key == SortKey::kNone && !dir_first) return;
  // Directories first is a stable split ahead of the sort, each part then
  // sorted alone: the same order as a last stable pass by
  // compare_dir_first, and the split walks the list once per part.
  std::vector<Keyed> keyed;
  keyed.reserve(static_cast<size_t>(list.size()));
  for (file_entry* e = list.head(); e != nullptr; e = e->next) {
    if (!dir_first || e->is_dir != 0) keyed.push_back({key_of(*e, key), e});
  }
  const size_t dirs = keyed.size();
  if (dir_first) {
    for (file_entry* e = list.head(); e != nullptr; e = e->next) {
      if (e->is_dir == 0) keyed.push_back({key_of(*e, key), e});
    }
  }
  const bool reversed = settings.reverse != 0;
  Keyed* const begin = keyed.data();
  if (dir_first) {
    sort_part(begin, begin + dirs, key, reversed);
    sort_part(begin + dirs, begin + keyed.size(), key, reversed);
  } else {
    sort_part(begin, begin + keyed.size(), key, reversed);
  }
  for (size_t i = 0; i + 1 < keyed.size(); ++i) keyed[i].entry->next = keyed[i + 1].entry;
  keyed.back().entry->next = nullptr;
  list.relink(Chain<file_entry>{keyed.front().entry, keyed.back().entry});
}

}  // namespace kova
