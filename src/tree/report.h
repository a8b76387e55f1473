// The framed tree report: directory line, titles of the mode, one row per
// directory drawn as an indented tree, the closing rule and the capacity.
#pragma once

#include <cstdint>
#include <string>

#include "console/output.h"
#include "core/settings.h"
#include "core/volume_info.h"
#include "tree/tree_node.h"
#include "tree/tree_options.h"

namespace kova {

// The report's geometry, computed once from the window: its width and the
// columns of its dividers. A row's number cells start at col1 + 1 and have
// fixed widths, so that their dividers fall on col2 and col4 at any width.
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

// The text of one number cell of width characters: the value with commas,
// right-aligned, and its unit letter (0 for none) behind it. In thousands
// ("K") from a billion on or with sizeopt 1, in millions ("M") with sizeopt
// 2; a text too long for the cell goes up to the next unit (M, G, T, P),
// rounded down, so that every cell keeps its width at any size.
struct TreeCellText {
  std::string digits;  // width - 1 characters with a unit, width without
  char unit = 0;
};
TreeCellText tree_cell_text(uint64_t value, int width, SizeUnit unit);

// One number cell as tree_cell_text forms it, the letter in the colour
// with its intensity toggled.
void print_tree_size(const Output& out, uint64_t value, int width, uint8_t color, SizeUnit unit);

// The whole report of the tree whose top is root, read from dir.
void print_tree_report(TreeNode& root, const std::string& dir, const VolumeInfo& volume, const TreeOptions& options,
                       const Output& out);

}  // namespace kova
