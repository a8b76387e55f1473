// The framed tree report: directory line, titles of the mode, one row per
// directory drawn as an indented tree, the closing rule and the capacity.
#pragma once

#include <cstdint>
#include <string>

#include "core/settings.h"
#include "core/volume_info.h"
#include "tree/tree_node.h"
#include "tree/tree_options.h"

namespace kova {

// The report's width and the columns of its dividers.
struct TreeColumns {
  int width = 80;  // every rule is width - 1 long
  int col1 = 25;   // width of the name column; first divider of the header
  int col2 = 37;   // first divider of the rows
  int col3 = 49;   // second divider of the header
  int col4 = 64;   // second divider of the rows
};

// Redirected output keeps 80 columns; a window narrower than 56 takes the
// columns of 56, where the name column is one wide.
TreeColumns tree_columns(bool redirected, int window_width);

// One number cell of width characters: in thousands ("K") from a billion
// on or with sizeopt 1, in millions ("M") with sizeopt 2, the letter in the
// colour with its intensity toggled.
void print_tree_size(uint64_t value, int width, uint8_t colour, SizeUnit unit);

// The whole report of the tree whose top is root, read from dir.
void print_tree_report(TreeNode& root, const std::string& dir, const VolumeInfo& volume, const TreeOptions& options);

}  // namespace kova
