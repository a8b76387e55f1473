// What the tree report reads of the run, handed over as values.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/limits.h"
#include "core/settings.h"
#include "core/volume_info.h"
#include "core/worker_pool.h"

namespace kova {

struct TreeOptions {
  Settings settings;
  LineDrawing line_drawing;
  int32_t level_limit = 0;                              // rows deeper than this are hidden when settings.level_limit_on
  std::array<uint8_t, kMaxLevelColors> level_colors{};  // 0: not set
  WorkerPool* pool = nullptr;  // the run's workers, which read directories at once; none: the calling thread
  // The volume of a directory (its cluster size, label and totals).
  std::function<VolumeInfo(const std::string& dir)> query_volume;
  // Prints the banner line (plain output repeats it above every report).
  std::function<void()> show_banner;
};

}  // namespace kova
