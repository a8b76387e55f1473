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

template <typename Cmp>
file_entry* pass(file_entry* chain, const Cmp& cmp, bool reversed) {
  return reversed ? stable_sort_list(chain, Reversed<Cmp>{cmp}) : stable_sort_list(chain, cmp);
}

// A stable sort by compare_dir_first after the other passes only moves the
// directories to the front, each group in its sorted order. Splitting the
// list first and sorting each part gives the same order, and the split walks
// the entries in the order they lie in memory rather than in sorted order.
struct Parts {
  file_entry* dirs = nullptr;
  file_entry* files = nullptr;
};

Parts split_directories(file_entry* list) {
  file_entry dirs;
  file_entry files;
  file_entry* dir_tail = &dirs;
  file_entry* file_tail = &files;
  for (file_entry* e = list; e != nullptr; e = e->next) {
    if (e->is_dir != 0) {
      dir_tail->next = e;
      dir_tail = e;
    } else {
      file_tail->next = e;
      file_tail = e;
    }
  }
  dir_tail->next = nullptr;
  file_tail->next = nullptr;
  return Parts{dirs.next, files.next};
}

file_entry* join(file_entry* front, file_entry* back) {
  if (front == nullptr) return back;
  file_entry* tail = front;
  while (tail->next != nullptr) tail = tail->next;
  tail->next = back;
  return front;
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

file_entry* sort_by_settings(file_entry* chain, const Settings& settings) {
  const bool r = settings.reverse != 0;
  switch (sort_key(settings)) {
    case SortKey::kExtension:
      return pass(pass(chain, ByName{}, r), ByExt{}, r);
    case SortKey::kName:
      // Names equal without regard to case have equal extensions, so the
      // extension pass that would come first cannot change this order.
      return pass(chain, ByName{}, r);
    case SortKey::kSize:
      return pass(chain, BySize{}, r);
    case SortKey::kDate:
      return pass(chain, ByTime{}, r);
    case SortKey::kNone:
      break;
  }
  return chain;
}

}  // namespace

void sort_files(FileList& list, const Settings& settings) {
  if (list.empty()) return;
  if (settings.dir_first == 0) {
    list.relink(sort_by_settings(list.head(), settings));
    return;
  }
  const Parts parts = split_directories(list.head());
  file_entry* dirs = sort_by_settings(parts.dirs, settings);
  file_entry* files = sort_by_settings(parts.files, settings);
  list.relink(join(dirs, files));
}

}  // namespace kova
