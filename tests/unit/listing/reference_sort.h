// The listing's order as it is defined, pass by pass (secondary key first,
// each a stable sort, directories last): the program's radix sort must
// give the same order for every setting.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/file_list.h"
#include "listing/sort.h"
#include "util/ascii.h"

namespace kova::reference {

using entry_comparator = int (*)(const file_entry* a, const file_entry* b);

inline int compare_ext(const file_entry* a, const file_entry* b) { return icompare(a->ext(), b->ext()); }

inline int compare_size(const file_entry* a, const file_entry* b) {
  return a->fsize > b->fsize ? 1 : a->fsize < b->fsize ? -1 : 0;
}

inline int compare_time(const file_entry* a, const file_entry* b) {
  const auto ta = static_cast<int64_t>(a->ftime);
  const auto tb = static_cast<int64_t>(b->ftime);
  return ta > tb ? 1 : ta < tb ? -1 : 0;
}

inline int compare_dir_first(const file_entry* a, const file_entry* b) {
  if (a->is_dir != 0 && b->is_dir == 0) return -1;
  if (b->is_dir != 0 && a->is_dir == 0) return 1;
  return 0;
}

// The passes on a copy of the list's order.
inline std::vector<const file_entry*> sorted_order(std::vector<const file_entry*> v, uint8_t sort, bool reverse,
                                                   bool dir_first) {
  auto pass = [&](entry_comparator c, bool rev) {
    std::stable_sort(v.begin(), v.end(),
                     [&](const file_entry* a, const file_entry* b) { return rev ? c(b, a) < 0 : c(a, b) < 0; });
  };
  if (sort == 0) {
    pass(compare_name, reverse);
    pass(compare_ext, reverse);
  } else if (sort == 1) {
    pass(compare_ext, reverse);
    pass(compare_name, reverse);
  } else if (sort == 2) {
    pass(compare_size, reverse);
  } else if (sort == 3) {
    pass(compare_time, reverse);
  }
  if (dir_first) pass(compare_dir_first, false);
  return v;
}

}  // namespace kova::reference
