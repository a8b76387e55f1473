/*
 * Defines the global settings and their companion values, and puts them all back to the defaults
 * together.
 */
#include "control/settings.h"

namespace kova {

Settings settings;
LineDrawing line_drawing;
int32_t level_limit = 0;
std::string batch_prefix;
std::string batch_suffix;
int32_t columns = 0;

void reset_settings() {
  settings = Settings{};
  line_drawing = LineDrawing{};
  level_limit = 0;
  batch_prefix.clear();
  batch_suffix.clear();
  columns = 0;
}

}  // namespace kova
