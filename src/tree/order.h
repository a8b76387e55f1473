// The order of every list of sibling directories: by name without regard
// to case, or by the disk space of everything below, either way round.
// Ties keep the order of the scan.
#pragma once

#include "core/settings.h"
#include "tree/tree_node.h"

namespace kova {

// Byte by byte as unsigned values, A to Z taken as a to z.
int compare_tree_names(const TreeNode* a, const TreeNode* b);
// -1, 0 or 1 by cum_disk.
int compare_tree_sizes(const TreeNode* a, const TreeNode* b);

// Sorts the list and every list of subdirectories below it, by size when
// the settings sort by size, else by name; returns the new first node.
TreeNode* sort_tree(TreeNode* list, const Settings& settings);

}  // namespace kova
