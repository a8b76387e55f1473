#include "listing/sort.h"

#include <cstddef>

#include "control/settings.h"
#include "listing/file_list.h"

namespace kova {

namespace {

entry_comparator g_cmp = nullptr;
bool g_reversed = false;

inline unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

inline int cmp(const file_entry* a, const file_entry* b) { return g_reversed ? g_cmp(b, a) : g_cmp(a, b); }

file_entry* merge(file_entry* a, file_entry* b) {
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
file_entry* sort_run(file_entry* list, size_t n, file_entry** rest) {
  if (n == 1) {
    *rest = list->next;
    list->next = nullptr;
    return list;
  }
  const size_t first = n / 2;
  file_entry* middle = nullptr;
  file_entry* a = sort_run(list, first, &middle);
  file_entry* b = sort_run(middle, n - first, rest);
  return merge(a, b);
}

void pass(entry_comparator c, bool reversed) {
  g_cmp = c;
  g_reversed = reversed;
  file_list_head = merge_sort_list(file_list_head, c);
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

// The halves are cut by count, the second sorted before the first, ties to
// the first half: every pass is stable, so multi-key orders stack.
file_entry* merge_sort_list(file_entry* list, entry_comparator c) {
  if (list == nullptr || list->next == nullptr) return list;
  if (g_cmp != c) {
    g_cmp = c;
    g_reversed = false;
  }
  size_t n = 0;
  for (file_entry* e = list; e != nullptr; e = e->next) ++n;
  file_entry* rest = nullptr;
  return sort_run(list, n, &rest);
}

void sort_files() {
  const bool r = settings.reverse != 0;
  switch (settings.sort) {
    case 0:
      pass(compare_name, r);
      pass(compare_ext, r);
      break;
    case 1:
      pass(compare_ext, r);
      pass(compare_name, r);
      break;
    case 2:
      pass(compare_size, r);
      break;
    case 3:
      pass(compare_time, r);
      break;
    default:
      break;
  }
  if (settings.dir_first != 0) pass(compare_dir_first, false);
}

}  // namespace kova
