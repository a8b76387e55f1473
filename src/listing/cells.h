// The cells of the four listing formats: one printer per format, picked by
// the columns value through the cell table (listing/cell_format.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_list.h"
#include "core/settings.h"
#include "listing/context.h"

namespace kova {

// A target line left for the main thread by a cell rendered ahead: where
// it goes in the range's bytes, and whose it is. Target lines open files
// and may trace, which workers never do.
struct HeldTarget {
  size_t at = 0;
  const file_entry* entry = nullptr;
};

// Where a cell's entry was listed: its directory group's directory
// (separator included) and its list. The one-column cell opens links and
// shortcuts by them for their target lines.
// name_field_width is the layout's: the two-, four- and six-column cells
// pad their names to it. The context gives the colours and the time cache.
// With held_targets, the one-column cell leaves its target lines there.
struct CellSource {
  const ListingContext& context;
  std::string_view dir = {};
  const FileList* list = nullptr;
  int32_t name_field_width = 0;
  std::vector<HeldTarget>* held_targets = nullptr;
};

using CellPrinter = void (*)(const file_entry& e, const CellSource& from);

void print_cell_none(const file_entry& e, const CellSource& from);
void print_cell_1col(const file_entry& e, const CellSource& from);
void print_cell_2col(const file_entry& e, const CellSource& from);
void print_cell_4col(const file_entry& e, const CellSource& from);
void print_cell_6col(const file_entry& e, const CellSource& from);

extern const std::array<const char*, 12> month_names;

// The colour of an entry's name: the attribute colour for read-only, hidden
// and system entries when showSHRfiles is on, else the directory or
// extension colour.
uint8_t name_color(const file_entry& e, const Settings& settings);

// The texts of the size fields (without the unit letter), split out so the
// thresholds can be checked on their own. unit is 0, 'K' or 'M'.
struct SizeField {
  std::string text;
  char unit = 0;
};
SizeField size_field_1col(uint64_t size, SizeUnit unit);
SizeField size_field_2col(uint64_t size, SizeUnit unit);

// "adshrl" letters or '_' for each bit, or the attribute word in hex.
std::string attribute_field(uint16_t attrib, bool long_attr);

}  // namespace kova
