#include "tree/report.h"

#include <iterator>
#include <string>
#include <string_view>

#include "console/capacity_line.h"
#include "console/output.h"
#include "util/decimal.h"

namespace kova {

namespace {

// The tree's own strokes, drawn left of the names.
struct Strokes {
  char tee;       // a directory with later siblings
  char corner;    // the last of its siblings
  char vertical;  // an ancestor at this level has later siblings
};
constexpr Strokes kBoxStrokes{static_cast<char>(195), static_cast<char>(192), static_cast<char>(179)};
constexpr Strokes kAsciiStrokes{'+', '\\', '|'};

constexpr std::string_view kAsciiBox = "+-----------+-----------+--------------+--------------";

struct Titles {
  const char* a1;
  const char* b1;
  const char* a2;
  const char* b2;
  const char* units[4];
};

constexpr Titles kSizeTitles{"   size of requested   ",
                             "    total size,  including",
                             "       directory       ",
                             "     lower subdirectories",
                             {"  in bytes ", " disk space", "   in bytes   ", "  disk space"}};
constexpr Titles kCountTitles{" files and directories ",
                              "   files and directories ",
                              " in current directory  ",
                              " in current and lower dirs",
                              {"    files  ", "directories", "       files  ", " directories"}};
constexpr Titles kMixedTitles{" files and directories ",
                              "    files and directories",
                              "   cumulative counts   ",
                              "       cumulative sizes   ",
                              {"    files  ", "directories", "  disk space  ", "  disk space"}};

// Blanks of any count: a window of 1080 columns or more needs fills
// longer than one console run to put the dividers in their columns.
void spaces(const Output& out, uint8_t attr, long count) { out.put_fill(attr, ' ', count); }

// The words of the directory line. The label follows the directory on the
// same line only when at least one blank stands between them, and the line
// leaves the window's last column free.
constexpr std::string_view kDirectoryWords = "Directory of ";
constexpr std::string_view kLabelWords = "Volume label is ";

// The widths of a row's number cells. The texts between them put the
// dividers on col2 and col4: in the size mode 11 + divider + 11 + blank
// + 14 + divider + 14, in the count modes 9 + 2 + divider + 9 + 3 + 12 (or
// 13) + 2 (or 1) + divider + 10 (or 14).
constexpr int kOwnSizeCell = 11;
constexpr int kTotalSizeCell = 14;
constexpr int kOwnCountCell = 9;
constexpr int kTotalFilesCell = 12;
constexpr int kTotalDirsCell = 10;
constexpr int kOwnDiskCell = 13;
constexpr int kLeftBlankCell = 11;  // the left cells of a short form: blanks
constexpr int kMidBlankCell = 12;

// The inner rule from col1 to the right edge: 1+11+1+11+1+14+1+14 = 54 characters, as long as
// kAsciiBox, with its junctions at the offsets 0, 12, 24 and 39 that separate col1 to col4.
std::string box_line() {
  std::string s;
  s.push_back(static_cast<char>(195));
  s.append(11, static_cast<char>(196));
  s.push_back(static_cast<char>(194));
  s.append(11, static_cast<char>(196));
  s.push_back(static_cast<char>(197));
  s.append(14, static_cast<char>(196));
  s.push_back(static_cast<char>(194));
  s.append(14, static_cast<char>(196));
  return s;
}

class Report {
 public:
  Report(const TreeOptions& o, const TreeColumns& c, const Output& out)
      : out_(out),
        o_(o),
        s_(o.settings),
        f_(o.line_drawing),
        c_(c),
        strokes_(s_.low_ascii != 0 ? kAsciiStrokes : kBoxStrokes) {}

  void header(const std::string& dir, const VolumeInfo& volume) {
    const long n = out_.text_width(volume.label);
    const long m = out_.text_width(dir);
    out_.put_text(s_.colornhead, kDirectoryWords);
    out_.put_field(s_.colorxhead, dir, static_cast<uint32_t>(m));
    const long used = static_cast<long>(kDirectoryWords.size() + kLabelWords.size()) + m + n;
    const long gap = c_.width - 1 - used;
    if (gap >= 1) {
      spaces(out_, s_.colornhead, gap);
    } else {
      out_.new_line();
    }
    out_.put_text(s_.colornhead, kLabelWords);
    out_.put_field(s_.colorxhead, volume.label, static_cast<uint32_t>(n));
    out_.new_line();
    rule({{c_.col1, f_.frame_top_tee}, {c_.col3, f_.frame_top_tee}});
    const ListMode mode = list_mode(s_);
    const Titles& t = mode == ListMode::kTreeCounts  ? kCountTitles
                      : mode == ListMode::kTreeMixed ? kMixedTitles
                                                     : kSizeTitles;
    title_line(t.a1, t.b1);
    title_line(t.a2, t.b2);
    spaces(out_, s_.colornhead, c_.col1);
    out_.put_frame(s_.colorframe, s_.low_ascii != 0 ? std::string(kAsciiBox) : box_line());
    out_.new_line();
    out_.put_text(s_.colornhead, "Subdirectory names");
    spaces(out_, s_.colornhead, c_.col1 - 18);
    for (const char* unit : t.units) {
      divider();
      out_.put_text(s_.colornhead, unit);
    }
    out_.new_line();
    rule({{c_.col1, f_.frame_bottom_tee},
          {c_.col2, f_.frame_cross},
          {c_.col3, f_.frame_bottom_tee},
          {c_.col4, f_.frame_cross}});
  }

  void footer(const VolumeInfo& volume) {
    rule({{c_.col2, f_.frame_bottom_tee}, {c_.col4, f_.frame_bottom_tee}});
    display_disk_space(out_, volume);
  }

  // The rows of list at depth d and, as far as the depth limit lets, of
  // everything below.
  void rows(TreeNode* list, int d) {
    for (TreeNode* node = list; node != nullptr; node = node->next) {
      const bool more = node->next != nullptr;
      if (d > 0) {
        // The last stroke changes its meaning after the row. A node with a later sibling prints a
        // tee, then leaves a vertical for everything below it; a last sibling prints a corner,
        // then leaves a blank.
        prefix_.resize(static_cast<size_t>(d));
        prefix_[static_cast<size_t>(d - 1)] = more ? strokes_.tee : strokes_.corner;
      }
      row(*node, d);
      if (d > 0) prefix_[static_cast<size_t>(d - 1)] = more ? strokes_.vertical : ' ';
      // With the limit on, a level_limit of 1 prints the top and its direct children.
      if (s_.level_limit_on == 0 || d + 1 <= o_.level_limit) rows(node->child, d + 1);
      prefix_.resize(static_cast<size_t>(d));
    }
  }

 private:
  const Output& out_;
  struct Mark {
    int col;
    char ch;
  };

  void rule(std::initializer_list<Mark> marks) {
    std::string text(static_cast<size_t>(c_.width - 1), f_.frame_hline);
    for (const Mark& m : marks) {
      if (m.col >= 0 && static_cast<size_t>(m.col) < text.size()) text[static_cast<size_t>(m.col)] = m.ch;
    }
    out_.put_frame(s_.colorframe, text);
    out_.new_line();
  }

  void divider() { out_.put_frame(s_.colorframe, std::string_view(&f_.frame_vline, 1)); }

  void title_line(const char* a, const char* b) {
    spaces(out_, s_.colornhead, c_.col1);
    divider();
    out_.put_text(s_.colornhead, a);
    divider();
    out_.put_text(s_.colornhead, b);
    out_.new_line();
  }

  uint8_t level_color(int d) const {
    const uint8_t c = o_.level_colors[static_cast<size_t>(d) % o_.level_colors.size()];
    return c != 0 ? c : s_.colordefalt;
  }

  void cell(uint64_t value, int width, uint8_t color) { print_tree_size(out_, value, width, color, size_unit(s_)); }

  // The second line of a wide name: the prefix again, in a field as wide
  // as the name column and its divider.
  void continuation(const TreeNode& node, uint8_t level) {
    out_.put_frame(level, prefix_);
    spaces(out_, level, gap_before_cells(node, c_.col1 + 1 - static_cast<long>(prefix_.size())));
  }

  // Blanks between what stands left of the cells and their first number:
  // gap when there is room, else none if the cells begin with blanks of
  // their own, else one, so that a deep name never reads as part of a
  // number (the row moves on by a column, as a deep prefix moves it).
  long gap_before_cells(const TreeNode& n, long gap) const {
    if (gap >= 1) return gap;
    return leading_blanks(n) > 0 ? 0 : 1;
  }

  // The blanks the row's cells begin with.
  long leading_blanks(const TreeNode& n) const {
    uint64_t first = 0;
    int width = 0;
    switch (list_mode(s_)) {
      case ListMode::kTreeCounts:
        if (short_counts(n)) return kLeftBlankCell;
        first = n.own_files;
        width = kOwnCountCell;
        break;
      case ListMode::kTreeMixed:
        first = n.cum_files;
        width = kOwnCountCell;
        break;
      default:
        if (short_sizes(n)) return kLeftBlankCell;
        first = n.own_bytes;
        width = kOwnSizeCell;
        break;
    }
    const std::string& digits = tree_cell_text(first, width, size_unit(s_)).digits;
    return static_cast<long>(digits.find_first_not_of(' '));
  }

  // A directory without subdirectories (sizes), or with nothing below it
  // but empty ones (counts), shows its figures in the right cells only.
  static bool short_sizes(const TreeNode& n) { return n.own_bytes == n.cum_bytes && n.own_disk == n.cum_disk; }
  static bool short_counts(const TreeNode& n) { return n.own_files == n.cum_files && n.own_dirs == n.cum_dirs; }

  void row(TreeNode& node, int d) {
    const uint8_t level = level_color(d);
    // The search counts a name's width in UTF-16 units; a UTF-8 terminal
    // shows a wide character in two columns and a combining mark in none.
    if (node.name_width == 0 || out_.utf8_output()) node.name_width = out_.text_width(node.name);
    const long w = node.name_width;
    const long p = static_cast<long>(prefix_.size());
    if (p > 0) out_.put_frame(s_.colorframe, prefix_);
    out_.put_field(level, node.name, node.name_width);
    if (w <= c_.col1) {
      spaces(out_, s_.colorframe, gap_before_cells(node, c_.col1 + 1 - p - w));
    } else if (w <= c_.col2) {
      spaces(out_, s_.colorframe, c_.col2 - p - w);
      divider();
      spaces(out_, level, c_.col4 - c_.col2 - 1);
      divider();
      out_.new_line();
      continuation(node, level);
    } else {
      spaces(out_, s_.colorframe, c_.col4 - p - w);
      divider();
      out_.new_line();
      continuation(node, level);
    }
    cells(node, level);
    out_.new_line();
  }

  void cells(const TreeNode& n, uint8_t level) {
    switch (list_mode(s_)) {
      case ListMode::kTreeCounts:
        if (short_counts(n)) {
          spaces(out_, level, kLeftBlankCell);
          divider();
          spaces(out_, level, kMidBlankCell);
          cell(n.own_files, kTotalFilesCell, level);
          out_.put_text(level, "  ");
          divider();
          cell(n.own_dirs, kTotalDirsCell, level);
        } else {
          cell(n.own_files, kOwnCountCell, level);
          out_.put_text(level, "  ");
          divider();
          cell(n.own_dirs, kOwnCountCell, level);
          out_.put_text(level, "   ");
          cell(n.cum_files, kTotalFilesCell, level);
          out_.put_text(level, "  ");
          divider();
          cell(n.cum_dirs, kTotalDirsCell, level);
        }
        break;
      case ListMode::kTreeMixed:
        cell(n.cum_files, kOwnCountCell, level);
        out_.put_text(level, "  ");
        divider();
        cell(n.cum_dirs, kOwnCountCell, level);
        out_.put_text(level, "   ");
        cell(n.own_disk, kOwnDiskCell, level);
        out_.put_text(level, " ");
        divider();
        cell(n.cum_disk, kTotalSizeCell, level);
        break;
      default:
        if (short_sizes(n)) {
          spaces(out_, level, kLeftBlankCell);
          divider();
          spaces(out_, level, kMidBlankCell);
        } else {
          cell(n.own_bytes, kOwnSizeCell, level);
          divider();
          cell(n.own_disk, kOwnSizeCell, level);
          out_.put_text(level, " ");
        }
        cell(n.cum_bytes, kTotalSizeCell, level);
        divider();
        cell(n.cum_disk, kTotalSizeCell, level);
        break;
    }
  }

  const TreeOptions& o_;
  const Settings& s_;
  const LineDrawing& f_;
  TreeColumns c_;
  Strokes strokes_;
  std::string prefix_;  // one stroke per level above the row being printed
};

}  // namespace

// Dividers keep their distance from the right edge, so extra width goes to the names: a window of
// 120 gives 65, 77, 89 and 104, while one of 40 is treated as 56 and gives 1, 13, 25 and 40.
TreeColumns tree_columns(bool redirected, int window_width) {
  TreeColumns c;
  if (redirected || window_width == 80) return c;
  const int w = window_width < 56 ? 56 : window_width;
  c.width = w;
  c.col1 = w - 55;
  c.col2 = w - 43;
  c.col3 = w - 31;
  c.col4 = w - 16;
  return c;
}

TreeCellText tree_cell_text(uint64_t value, int width, SizeUnit unit) {
  struct Step {
    uint64_t divisor;
    char letter;
  };
  static constexpr Step kSteps[] = {{1, 0},
                                    {1000ULL, 'K'},
                                    {1000000ULL, 'M'},
                                    {1000000000ULL, 'G'},
                                    {1000000000000ULL, 'T'},
                                    {1000000000000000ULL, 'P'}};
  constexpr size_t kLast = std::size(kSteps) - 1;
  size_t step = 0;
  if (unit == SizeUnit::kMillions) {
    step = 2;
  } else if (value > 999999999 || unit == SizeUnit::kThousands) {
    step = 1;
  }
  for (;; ++step) {
    const Step& s = kSteps[step];
    const int field = s.letter != 0 ? width - 1 : width;
    TreeCellText t{{}, s.letter};
    append_with_commas(t.digits, value / s.divisor, field > 0 ? static_cast<size_t>(field) : 0);
    // The largest value 64 bits hold is 18,446P: six characters.
    if (static_cast<long>(t.digits.size()) <= field || step == kLast) return t;
  }
}

void print_tree_size(const Output& out, uint64_t value, int width, uint8_t color, SizeUnit unit) {
  const TreeCellText t = tree_cell_text(value, width, unit);
  out.put_text(color, t.digits);
  if (t.unit != 0) out.put_char(static_cast<uint8_t>(color ^ 8), t.unit);
}

void print_tree_report(TreeNode& root, const std::string& dir, const VolumeInfo& volume, const TreeOptions& options,
                       const Output& out) {
  Report report(options, tree_columns(out.is_redirected(), out.window_width()), out);
  report.header(dir, volume);
  report.rows(&root, 0);
  report.footer(volume);
}

}  // namespace kova
