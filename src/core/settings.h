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

// What is listed: files and folders, the three tree reports (-d sizes,
// -d2 counts, -d3 both), or files only (-f).
enum class ListMode : uint8_t { kAll = 0, kTreeSizes = 1, kFilesOnly = 2, kTreeCounts = 4, kTreeMixed = 5 };
inline ListMode list_mode(const Settings& s) {
  switch (s.list_mode) {
    case 1: return ListMode::kTreeSizes;
    case 2: return ListMode::kFilesOnly;
    case 4: return ListMode::kTreeCounts;
    case 5: return ListMode::kTreeMixed;
    default: return ListMode::kAll;
  }
}
inline bool is_tree_mode(const Settings& s) {
  const ListMode m = list_mode(s);
  return m == ListMode::kTreeSizes || m == ListMode::kTreeCounts || m == ListMode::kTreeMixed;
}
inline bool files_only(const Settings& s) { return list_mode(s) == ListMode::kFilesOnly; }

// How sizes are scaled (sizeopt): to fit their field, always in thousands
// ("K"), always in millions ("M").
enum class SizeUnit : uint8_t { kFit = 0, kThousands = 1, kMillions = 2 };
inline SizeUnit size_unit(const Settings& s) {
  return s.sizeopt == 1 ? SizeUnit::kThousands : s.sizeopt == 2 ? SizeUnit::kMillions : SizeUnit::kFit;
}

// Which of a file's times is shown and sorted by (fdate_option).
enum class FileTime : uint8_t { kWrite = 0, kAccess = 1, kCreation = 2 };
inline FileTime file_time(const Settings& s) {
  return s.fdate_option == 1 ? FileTime::kAccess : s.fdate_option == 2 ? FileTime::kCreation : FileTime::kWrite;
}

// The drive summary (drive_summary): off, with free space (-i), with used
// space (-ii).
enum class DriveSummary : uint8_t { kOff = 0, kFree = 1, kUsed = 2 };
inline DriveSummary drive_summary(const Settings& s) {
  return s.drive_summary == 1 ? DriveSummary::kFree : s.drive_summary == 2 ? DriveSummary::kUsed : DriveSummary::kOff;
}

// The arrangement bits of horz: across the rows, grouped by extension.
inline constexpr uint8_t kHorzAcross = 1;
inline constexpr uint8_t kHorzGrouped = 2;
inline bool arranged_across(const Settings& s) { return (s.horz & kHorzAcross) != 0; }
inline bool arranged_grouped(const Settings& s) { return (s.horz & kHorzGrouped) != 0; }

// The cell format the settings ask for (format), as the file numbers it;
// any other value is the default, four columns.
enum class FormatCode : uint8_t { kOne = 0, kTwo = 1, kFour = 2, kSix = 3, kThree = 5 };
inline FormatCode format_code(const Settings& s) {
  switch (s.format) {
    case 0: return FormatCode::kOne;
    case 1: return FormatCode::kTwo;
    case 3: return FormatCode::kSix;
    case 5: return FormatCode::kThree;
    default: return FormatCode::kFour;
  }
}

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
