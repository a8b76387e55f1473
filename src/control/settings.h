// The settings record and its companion values: every behaviour of the
// program is steered from here.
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

// The five characters that draw frames.
struct LineDrawing {
  char frame_hline = '=';
  char frame_vline = '|';
  char frame_top_tee = '+';
  char frame_bottom_tee = '+';
  char frame_cross = '+';
};

inline constexpr size_t kBatchTextMax = 39;   // characters of the batch prefix and suffix
inline constexpr size_t kTokenTextMax = 1023;  // characters of the shared work buffer

extern Settings settings;
extern LineDrawing line_drawing;
extern int32_t level_limit;
extern std::string batch_prefix;
extern std::string batch_suffix;
extern int32_t columns;

// Back to the built-in defaults (used at start and by tests).
void reset_settings();

}  // namespace kova
