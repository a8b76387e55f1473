// The geometry of the cell formats, one row per format: the printer, the
// width of each fixed field in front of the name and where the name
// starts. The layout, the cell printers, the target lines and the tests
// all read it, so a field that changes width changes everywhere at once.
#pragma once

#include <cstdint>

#include "core/settings.h"
#include "listing/cells.h"

namespace kova {

struct CellFormat {
  CellPrinter print = print_cell_none;
  // The fields in front of the name, in screen columns, in this order;
  // 0 for a field the format does not show.
  int size_width = 0;  // the size, or the directory mark
  int attr_width = 0;  // the attribute letters (the hex word is two wider)
  int date_width = 0;
  int time_width = 0;

  int attr_at() const { return size_width; }
  int date_at() const { return attr_at() + attr_width; }
  int time_at() const { return date_at() + date_width; }
  int name_at() const { return time_at() + time_width; }
  // What a cell takes besides its name: the fixed fields and the
  // separator after the cell.
  uint32_t fixed() const { return static_cast<uint32_t>(name_at()) + 1; }
};

// The one-column cell: "%14s " size (or 15 blanks for a directory),
// "adshrl " attributes, "Mon dd, yyyy " date, "hh:mm:ss " time, the name.
inline constexpr CellFormat kOneColumnCell{print_cell_1col, 15, 7, 13, 9};
// The two-column cell: the 7-column size, "dd-Mon-yy " date, "hh:mm "
// time, the name padded to its field.
inline constexpr CellFormat kTwoColumnCell{print_cell_2col, 7, 0, 10, 6};
// The four-column cell: the 7-column size and the name.
inline constexpr CellFormat kFourColumnCell{print_cell_4col, 7, 0, 0, 0};
// The six-column cell: the name alone.
inline constexpr CellFormat kSixColumnCell{print_cell_6col, 0, 0, 0, 0};
// Formats without cells of their own (the tree reports; 3 lists as 4).
inline constexpr CellFormat kNoCell{};

constexpr const CellFormat& cell_format_of(Format f) {
  switch (f) {
    case Format::kOne: return kOneColumnCell;
    case Format::kTwo: return kTwoColumnCell;
    case Format::kFour: return kFourColumnCell;
    case Format::kSix: return kSixColumnCell;
    case Format::kNone:
    case Format::kThree: return kNoCell;
  }
  return kNoCell;
}

}  // namespace kova
