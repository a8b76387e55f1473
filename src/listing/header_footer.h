// The lines above and below every listing: directory and volume label, the
// frame rules that mark the cell separators, counts, bytes and disk space.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/file_list.h"
#include "core/volume_info.h"
#include "core/worker_pool.h"
#include "listing/context.h"

namespace kova {

// What the layout and the footer need of the list, from one walk: on a
// million entries the walks cost more than the arithmetic.
struct ListTotals {
  int32_t count = 0;    // entries in the list
  uint32_t widest = 0;  // the largest name_width
  uint64_t bytes = 0;   // the sum of the sizes
  uint64_t disk = 0;    // the sum of the sizes rounded up to whole clusters
};
// With workers, a large list is measured on the pool.
ListTotals measure_list(const FileList& list, uint64_t cluster, WorkerPool* workers = nullptr);

// Where the header's parts stand. The full form is "Directory of %-38s "
// and the label, which moves to a line of its own after a directory longer
// than 43 characters; the minimized form is the directory in a field of 38
// the first time in a run and of 49 after it, three blanks, and the label
// only while the cursor stands left of the line's length less 28. A file
// gets a header rule 80 long; a console one a column short of the window.
struct HeaderPositions {
  static constexpr int kRedirectedLength = 80;
  static constexpr std::string_view kDirectoryWords = "Directory of ";
  static constexpr std::string_view kLabelWords = "Volume label is ";
  static constexpr size_t kDirectoryField = 38;
  static constexpr size_t kLabelMovesAfter = 43;
  static constexpr size_t kFirstMinimizedField = 38;
  static constexpr size_t kMinimizedField = 49;
  static constexpr std::string_view kMinimizedGap = "   ";
  static constexpr int kMinimizedLabelRoom = 28;
};

// The header of the listing of dir on volume; empty: the list has no entry.
void display_header(const ListingContext& context, const std::string& dir, const VolumeInfo& volume, bool empty);
void display_footer(const ListingContext& context, const ListTotals& t, const VolumeInfo& volume);

// length frame_hline characters with mark at the separator positions of
// the current layout (those within the text).
std::string frame_line(const ListingContext& context, int length, char mark);

}  // namespace kova
