#include "listing/sort.h"

#include <cstddef>

#include "control/settings.h"
#include "listing/file_list.h"

namespace kova {

namespace {

inline unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// The comparator of one pass as a type, so that the merge inlines it: a
// million entries mean some sixty million comparisons per pass.
struct ByPointer {
  entry_comparator cmp;
  int operator()(const file_entry* a, const file_entry* b) const { return cmp(a, b); }
};
template <typename Cmp>
struct Reversed {
  Cmp cmp;
  int operator()(const file_entry* a, const file_entry* b) const { return cmp(b, a); }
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
file_entry* merge(file_entry* a, file_entry* b, const Cmp& cmp) {
  file_entry head;  // the scratch record the merged chain hangs behind
  file_entry* tail = &head;
  while (a != nullptr && b != nullptr) {
    if (cmp(a, b) > 0) {
      tail->next = b;
      b = b->next;
    } else {
      tail->next = a;
      a = a->next;
    }
    tail = tail->next;
  }
  tail->next = a != nullptr ? a : b;
  return head.next;
}

// Sorts the first n entries of list; rest receives what follows them.
template <typename Cmp>
file_entry* sort_run(file_entry* list, size_t n, file_entry** rest, const Cmp& cmp) {
  if (n == 1) {
    *rest = list->next;
    list->next = nullptr;
    return list;
  }
  const size_t first = n / 2;
  file_entry* middle = nullptr;
  file_entry* a = sort_run(list, first, &middle, cmp);
  file_entry* b = sort_run(middle, n - first, rest, cmp);
  return merge(a, b, cmp);
}

template <typename Cmp>
file_entry* sort_chain(file_entry* list, const Cmp& cmp) {
  if (list == nullptr || list->next == nullptr) return list;
  size_t n = 0;
  for (file_entry* e = list; e != nullptr; e = e->next) ++n;
  file_entry* rest = nullptr;
  return sort_run(list, n, &rest, cmp);
}

template <typename Cmp>
void pass(const Cmp& cmp, bool reversed) {
  file_list_head = reversed ? sort_chain(file_list_head, Reversed<Cmp>{cmp}) : sort_chain(file_list_head, cmp);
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

int compare_nocase(const char* a, size_t alen, const char* b, size_t blen) {
  const size_t n = alen < blen ? alen : blen;
  for (size_t i = 0; i < n; ++i) {
    const int d = fold(static_cast<unsigned char>(a[i])) - fold(static_cast<unsigned char>(b[i]));
    if (d != 0) return d;
  }
  return alen < blen ? -1 : alen > blen ? 1 : 0;
}

int compare_ext(const file_entry* a, const file_entry* b) {
  const auto ea = a->ext();
  const auto eb = b->ext();
  return compare_nocase(ea.data(), ea.size(), eb.data(), eb.size());
}

int compare_name(const file_entry* a, const file_entry* b) {
  // Names hold no NUL byte, so the zero padding of a short name's key sorts
  // it before every longer name that it begins.
  if (a->name_key != b->name_key) return a->name_key < b->name_key ? -1 : 1;
  return compare_nocase(a->name, a->name_len, b->name, b->name_len);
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
file_entry* merge_sort_list(file_entry* list, entry_comparator c) { return sort_chain(list, ByPointer{c}); }

namespace {

void sort_by_settings() {
  const bool r = settings.reverse != 0;
  switch (settings.sort) {
    case 0:
      pass(ByName{}, r);
      pass(ByExt{}, r);
      break;
    case 1:
      // Names equal without regard to case have equal extensions, so the
      // extension pass that would come first cannot change this order.
      pass(ByName{}, r);
      break;
    case 2:
      pass(BySize{}, r);
      break;
    case 3:
      pass(ByTime{}, r);
      break;
    default:
      break;
  }
}

}  // namespace

void sort_files() {
  if (settings.dir_first == 0) {
    sort_by_settings();
    return;
  }
  const Parts parts = split_directories(file_list_head);
  file_list_head = parts.dirs;
  sort_by_settings();
  file_entry* dirs = file_list_head;
  file_list_head = parts.files;
  sort_by_settings();
  file_list_head = join(dirs, file_list_head);
}

}  // namespace kova
