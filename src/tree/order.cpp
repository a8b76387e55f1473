/*
 * Orders a directory tree by relinking its sibling lists. sort_tree picks the comparator once from
 * the settings, and sort_levels hands it down through every level, sorting the lists below before
 * the one it returns.
 */
#include "tree/order.h"

#include "util/ascii.h"
#include "util/list_sort.h"

namespace kova {

namespace {

struct ByName {
  int operator()(const TreeNode* a, const TreeNode* b) const { return compare_tree_names(a, b); }
};

struct BySize {
  int operator()(const TreeNode* a, const TreeNode* b) const { return compare_tree_sizes(a, b); }
};

template <typename Cmp>
TreeNode* sort_levels(TreeNode* list, const Cmp& cmp) {
  // Sorting can change a list's first node, so the result is stored back.
  for (TreeNode* n = list; n != nullptr; n = n->next) n->child = sort_levels(n->child, cmp);
  return stable_sort_list(list, cmp);
}

}  // namespace

int compare_tree_names(const TreeNode* a, const TreeNode* b) { return icompare(a->name, b->name); }

int compare_tree_sizes(const TreeNode* a, const TreeNode* b) {
  // Compared, not subtracted: a 64-bit difference need not fit an int.
  if (a->cum_disk < b->cum_disk) return -1;
  return a->cum_disk > b->cum_disk ? 1 : 0;
}

TreeNode* sort_tree(TreeNode* list, const Settings& settings) {
  const bool by_size = sort_key(settings) == SortKey::kSize;
  const bool reverse = settings.reverse != 0;
  if (by_size) {
    return reverse ? sort_levels(list, Reversed<BySize>{}) : sort_levels(list, BySize{});
  }
  return reverse ? sort_levels(list, Reversed<ByName>{}) : sort_levels(list, ByName{});
}

}  // namespace kova
