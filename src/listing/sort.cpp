#include "listing/sort.h"

#include <cstddef>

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
struct ByName {
  int operator()(const file_entry* a, const file_entry* b) const { return compare_name(a, b); }
};
struct ByExt {
  int operator()(const file_entry* a, const file_entry* b) const { return compare_ext(a, b); }
};
struct BySize {
  int operator()(const file_entry* a, const file_entry* b) const { return compare_size(a, b); }
};
struct ByTime {
  int operator()(const file_entry* a, const file_entry* b) const { return compare_time(a, b); }
};

using EntryChain = Chain<file_entry>;

template <typename Cmp>
EntryChain pass(EntryChain chain, size_t n, const Cmp& cmp, bool reversed) {
  if (chain.head == nullptr) return chain;
  return reversed ? stable_sort_chain(chain.head, Reversed<Cmp>{cmp}, n) : stable_sort_chain(chain.head, cmp, n);
}

// A stable sort by compare_dir_first after the other passes only moves the
// directories to the front, each group in its sorted order. Splitting the
// list first and sorting each part gives the same order, and the split walks
// the entries in the order they lie in memory rather than in sorted order.
struct Part {
  EntryChain chain;
  size_t count = 0;
};
struct Parts {
  Part dirs;
  Part files;
};

Parts split_directories(file_entry* list) {
  Parts p;
  file_entry** dir_link = &p.dirs.chain.head;
  file_entry** file_link = &p.files.chain.head;
  for (file_entry* e = list; e != nullptr; e = e->next) {
    Part& part = e->is_dir != 0 ? p.dirs : p.files;
    file_entry**& link = e->is_dir != 0 ? dir_link : file_link;
    *link = e;
    link = &e->next;
    part.chain.tail = e;
    ++part.count;
  }
  *dir_link = nullptr;
  *file_link = nullptr;
  return p;
}

EntryChain join(EntryChain front, EntryChain back) {
  if (front.head == nullptr) return back;
  if (back.head == nullptr) return front;
  front.tail->next = back.head;
  return {front.head, back.tail};
}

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

EntryChain sort_by_settings(const Part& part, const Settings& settings) {
  const bool r = settings.reverse != 0;
  const size_t n = part.count;
  switch (sort_key(settings)) {
    case SortKey::kExtension:
      return pass(pass(part.chain, n, ByName{}, r), n, ByExt{}, r);
    case SortKey::kName:
      // Names equal without regard to case have equal extensions, so the
      // extension pass that would come first cannot change this order.
      return pass(part.chain, n, ByName{}, r);
    case SortKey::kSize:
      return pass(part.chain, n, BySize{}, r);
    case SortKey::kDate:
      return pass(part.chain, n, ByTime{}, r);
    case SortKey::kNone:
      break;
  }
  return part.chain;
}

}  // namespace

void sort_files(FileList& list, const Settings& settings) {
  if (list.empty()) return;
  if (settings.dir_first == 0) {
    const Part whole{{list.head(), list.tail()}, static_cast<size_t>(list.size())};
    list.relink(sort_by_settings(whole, settings));
    return;
  }
  const Parts parts = split_directories(list.head());
  list.relink(join(sort_by_settings(parts.dirs, settings), sort_by_settings(parts.files, settings)));
}

}  // namespace kova
