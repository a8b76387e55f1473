// The settings record and its companion values: every behaviour of the
// program is steered from here. Only the option parser and the
// configuration reader write it; every layer reads it.
#pragma once

#include <cstdint>
#include <string>

namespace kova {

struct Settings {
  uint8_t colorlogo = 19;
  uint8_t colornhead = 2;
  uint8_t colorxhead = 10;
  uint8_t colorframe = 8;
  uint8_t colorattr = 1;
  uint8_t colorsize = 5;
  uint8_t colordate = 12;
  uint8_t colortime = 4;
  uint8_t colordir = 9;
  uint8_t colorSHR = 24;
  uint8_t colordefalt = 6;
  uint8_t ucase = 0;
  uint8_t sort = 1;
  uint8_t reverse = 0;
  uint8_t clear = 1;
  uint8_t pause = 1;
  uint8_t format = 2;
  uint8_t minimize = 0;
  uint8_t list_mode = 0;
  uint8_t show_all = 1;
  uint8_t dir_first = 1;
  uint8_t exec_only = 0;
  uint8_t show_help = 0;
  uint8_t show_about = 0;
  uint8_t horz = 0;
  uint8_t low_ascii = 0;
  uint8_t batch = 0;
  uint8_t color = 1;
  uint8_t showSHRfiles = 0;
  uint8_t drive_summary = 0;
  uint8_t fdate_option = 0;
  uint8_t level_limit_on = 0;
  uint8_t long_attr = 0;
  uint8_t sizeopt = 0;
};

// Typed views of the raw codes that steer behaviour; the record keeps the
// raw bytes because the configuration file writes them by number.

// The sort key: 0 extension, 1 name, 2 size, 3 date and time; any other
// value keeps the order the file system returns.
enum class SortKey : uint8_t { kExtension = 0, kName = 1, kSize = 2, kDate = 3, kNone = 4 };
inline SortKey sort_key(const Settings& s) { return s.sort < 4 ? static_cast<SortKey>(s.sort) : SortKey::kNone; }

// list_mode 1, 4 and 5 are the three tree reports (-d, -d2, -d3); 2 lists
// files only.
inline bool is_tree_mode(const Settings& s) { return s.list_mode == 1 || s.list_mode == 4 || s.list_mode == 5; }
inline bool files_only(const Settings& s) { return s.list_mode == 2; }

// The arrangement bits of horz: across the rows, grouped by extension.
inline constexpr uint8_t kHorzAcross = 1;
inline constexpr uint8_t kHorzGrouped = 2;
inline bool arranged_across(const Settings& s) { return (s.horz & kHorzAcross) != 0; }
inline bool arranged_grouped(const Settings& s) { return (s.horz & kHorzGrouped) != 0; }

// The cell format that the derived columns value names: one, two, four or
// six columns of cells; 0 (the tree reports) and 3 have no cells of their
// own (3 lists as 4 during a listing).
enum class Format : int32_t { kNone = 0, kOne = 1, kTwo = 2, kThree = 3, kFour = 4, kSix = 6 };
inline Format cell_format(int32_t columns) {
  switch (columns) {
    case 1: return Format::kOne;
    case 2: return Format::kTwo;
    case 3: return Format::kThree;
    case 4: return Format::kFour;
    case 6: return Format::kSix;
    default: return Format::kNone;
  }
}

// The five characters that draw frames.
struct LineDrawing {
  char frame_hline = '=';
  char frame_vline = '|';
  char frame_top_tee = '+';
  char frame_bottom_tee = '+';
  char frame_cross = '+';
};

}  // namespace kova
