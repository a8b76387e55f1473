// The lines above and below every listing: directory and volume label, the
// frame rules that mark the cell separators, counts, bytes and disk space.
#pragma once

#include <cstdint>
#include <string>

#include "core/file_list.h"
#include "core/volume_info.h"

namespace kova {

// What the layout and the footer need of the list, from one walk: on a
// million entries the walks cost more than the arithmetic.
struct ListTotals {
  int32_t count = 0;    // entries in the list
  uint32_t widest = 0;  // the largest name_width
  uint64_t bytes = 0;   // the sum of the sizes
  uint64_t disk = 0;    // the sum of the sizes rounded up to whole clusters
};
ListTotals measure_list(const FileList& list, uint64_t cluster);

// The header of the listing of dir on volume; empty: the list has no entry.
void display_header(const std::string& dir, const VolumeInfo& volume, bool empty);
void display_footer(const ListTotals& t, const VolumeInfo& volume);

// length frame_hline characters with mark at the separator positions of
// the current layout (those within the text).
std::string frame_line(int length, char mark);

}  // namespace kova
