#include "tree/report.h"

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

constexpr Titles kSizeTitles{"   size of requested   ", "    total size,  including", "       directory       ",
                             "     lower subdirectories", {"  in bytes ", " disk space", "   in bytes   ", "  disk space"}};
constexpr Titles kCountTitles{" files and directories ", "   files and directories ", " in current directory  ",
                              " in current and lower dirs", {"    files  ", "directories", "       files  ", " directories"}};
constexpr Titles kMixedTitles{" files and directories ", "    files and directories", "   cumulative counts   ",
                              "       cumulative sizes   ", {"    files  ", "directories", "  disk space  ", "  disk space"}};

void spaces(uint8_t attr, long count) {
  if (count > 0) put_repeat(attr, ' ', static_cast<int>(count));
}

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
  Report(const TreeOptions& o, const TreeColumns& c)
      : o_(o), s_(o.settings), f_(o.line_drawing), c_(c), strokes_(s_.low_ascii != 0 ? kAsciiStrokes : kBoxStrokes) {}

  void header(const std::string& dir, const VolumeInfo& volume) {
    const long n = text_width(volume.label);
    const long m = text_width(dir);
    put_text(s_.colornhead, "Directory of ");
    put_field(s_.colorxhead, dir, static_cast<uint32_t>(m));
    if (n + m + 29 < c_.width) {
      spaces(s_.colornhead, c_.width - n - m - 30);
    } else {
      new_line();
    }
    put_text(s_.colornhead, "Volume label is ");
    put_field(s_.colorxhead, volume.label, static_cast<uint32_t>(n));
    new_line();
    rule({{c_.col1, f_.frame_top_tee}, {c_.col3, f_.frame_top_tee}});
    const ListMode mode = list_mode(s_);
    const Titles& t = mode == ListMode::kTreeCounts ? kCountTitles : mode == ListMode::kTreeMixed ? kMixedTitles : kSizeTitles;
    title_line(t.a1, t.b1);
    title_line(t.a2, t.b2);
    spaces(s_.colornhead, c_.col1);
    put_frame(s_.colorframe, s_.low_ascii != 0 ? std::string(kAsciiBox) : box_line());
    new_line();
    put_text(s_.colornhead, "Subdirectory names");
    spaces(s_.colornhead, c_.col1 - 18);
    for (const char* unit : t.units) {
      divider();
      put_text(s_.colornhead, unit);
    }
    new_line();
    rule({{c_.col1, f_.frame_bottom_tee}, {c_.col2, f_.frame_cross}, {c_.col3, f_.frame_bottom_tee},
          {c_.col4, f_.frame_cross}});
  }

  void footer(const VolumeInfo& volume) {
    rule({{c_.col2, f_.frame_bottom_tee}, {c_.col4, f_.frame_bottom_tee}});
    display_disk_space(volume);
  }

  // The rows of list at depth d and, as far as the depth limit lets, of
  // everything below.
  void rows(TreeNode* list, int d) {
    for (TreeNode* node = list; node != nullptr; node = node->next) {
      const bool more = node->next != nullptr;
      if (d > 0) {
        prefix_.resize(static_cast<size_t>(d));
        prefix_[static_cast<size_t>(d - 1)] = more ? strokes_.tee : strokes_.corner;
      }
      row(*node, d);
      if (d > 0) prefix_[static_cast<size_t>(d - 1)] = more ? strokes_.vertical : ' ';
      if (s_.level_limit_on == 0 || d + 1 <= o_.level_limit) rows(node->child, d + 1);
      prefix_.resize(static_cast<size_t>(d));
    }
  }

 private:
  struct Mark {
    int col;
    char ch;
  };

  void rule(std::initializer_list<Mark> marks) {
    std::string text(static_cast<size_t>(c_.width - 1), f_.frame_hline);
    for (const Mark& m : marks) {
      if (m.col >= 0 && static_cast<size_t>(m.col) < text.size()) text[static_cast<size_t>(m.col)] = m.ch;
    }
    put_frame(s_.colorframe, text);
    new_line();
  }

  void divider() { put_frame(s_.colorframe, std::string_view(&f_.frame_vline, 1)); }

  void title_line(const char* a, const char* b) {
    spaces(s_.colornhead, c_.col1);
    divider();
    put_text(s_.colornhead, a);
    divider();
    put_text(s_.colornhead, b);
    new_line();
  }

  uint8_t level_colour(int d) const {
    const uint8_t c = o_.level_colors[static_cast<size_t>(d) % o_.level_colors.size()];
    return c != 0 ? c : s_.colordefalt;
  }

  void cell(uint64_t value, int width, uint8_t colour) { print_tree_size(value, width, colour, size_unit(s_)); }

  // The second line of a wide name: the prefix again, in a field as wide
  // as the name column and its divider.
  void continuation(uint8_t level) {
    put_frame(level, prefix_);
    spaces(level, c_.col1 + 1 - static_cast<long>(prefix_.size()));
  }

  void row(TreeNode& node, int d) {
    const uint8_t level = level_colour(d);
    // The search counts a name's width in UTF-16 units; a UTF-8 terminal
    // shows a wide character in two columns and a combining mark in none.
    if (node.name_width == 0 || utf8_output()) node.name_width = text_width(node.name);
    const long w = node.name_width;
    const long p = static_cast<long>(prefix_.size());
    if (p > 0) put_frame(s_.colorframe, prefix_);
    put_field(level, node.name, node.name_width);
    if (w <= c_.col1) {
      spaces(s_.colorframe, c_.col1 + 1 - p - w);
    } else if (w <= c_.col2) {
      spaces(s_.colorframe, c_.col2 - p - w);
      divider();
      spaces(level, c_.col4 - c_.col2 - 1);
      divider();
      new_line();
      continuation(level);
    } else {
      spaces(s_.colorframe, c_.col4 - p - w);
      divider();
      new_line();
      continuation(level);
    }
    cells(node, level);
    new_line();
  }

  void cells(const TreeNode& n, uint8_t level) {
    switch (list_mode(s_)) {
      case ListMode::kTreeCounts:
        if (n.own_files == n.cum_files && n.own_dirs == n.cum_dirs) {
          spaces(level, 11);
          divider();
          spaces(level, 12);
          cell(n.own_files, 12, level);
          put_text(level, "  ");
          divider();
          cell(n.own_dirs, 10, level);
        } else {
          cell(n.own_files, 9, level);
          put_text(level, "  ");
          divider();
          cell(n.own_dirs, 9, level);
          put_text(level, "   ");
          cell(n.cum_files, 12, level);
          put_text(level, "  ");
          divider();
          cell(n.cum_dirs, 10, level);
        }
        break;
      case ListMode::kTreeMixed:
        cell(n.cum_files, 9, level);
        put_text(level, "  ");
        divider();
        cell(n.cum_dirs, 9, level);
        put_text(level, "   ");
        cell(n.own_disk, 13, level);
        put_text(level, " ");
        divider();
        cell(n.cum_disk, 14, level);
        break;
      default:
        if (n.own_bytes == n.cum_bytes && n.own_disk == n.cum_disk) {
          spaces(level, 11);
          divider();
          spaces(level, 12);
        } else {
          cell(n.own_bytes, 11, level);
          divider();
          cell(n.own_disk, 11, level);
          put_text(level, " ");
        }
        cell(n.cum_bytes, 14, level);
        divider();
        cell(n.cum_disk, 14, level);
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

void print_tree_size(uint64_t value, int width, uint8_t colour, SizeUnit unit) {
  char letter = 0;
  if (unit == SizeUnit::kMillions) {
    value /= 1000000;
    letter = 'M';
  } else if (value > 999999999 || unit == SizeUnit::kThousands) {
    value /= 1000;
    letter = 'K';
  }
  const int field = letter != 0 ? width - 1 : width;
  std::string text;
  append_with_commas(text, value, field > 0 ? static_cast<size_t>(field) : 0);
  put_text(colour, text);
  if (letter != 0) put_char(static_cast<uint8_t>(colour ^ 8), letter);
}

void print_tree_report(TreeNode& root, const std::string& dir, const VolumeInfo& volume, const TreeOptions& options) {
  Report report(options, tree_columns(is_redirected(), window_width()));
  report.header(dir, volume);
  report.rows(&root, 0);
  report.footer(volume);
}

}  // namespace kova
