// The lines above and below every listing: directory and volume label, the
// frame rules that mark the cell separators, counts, bytes and disk space.
#pragma once

#include <cstdint>
#include <string>

namespace kova {

// Minimized headers printed so far in the run.
extern uint32_t header_count;

// What the layout and the footer need of the list, from one walk: on a
// million entries the walks cost more than the arithmetic.
struct ListTotals {
  uint32_t widest = 0;  // the largest name_width
  uint64_t bytes = 0;   // the sum of the sizes
  uint64_t disk = 0;    // the sum of the sizes rounded up to whole clusters
};
ListTotals measure_list(uint64_t cluster);

void display_header();
void display_footer();
// The same, with the totals of a walk made before.
void display_footer(const ListTotals& t);
// The capacity line alone (also under the tree report's totals).
void display_disk_space();

// length frame_hline characters with mark at the separator positions of
// the current layout (those within the text).
std::string frame_line(int length, char mark);

// Sum of the sizes, each rounded up to whole clusters.
uint64_t disk_space_used(uint64_t cluster);

void reset_header_footer();

}  // namespace kova
