// The run's mutable state, one value: the settings as read, the lists, and
// each subsystem's own state. main owns it; a fresh value is a full reset,
// so a test can run the program twice in one process.
#pragma once

#include <cstdint>
#include <string>

#include "core/color_rules.h"
#include "core/console_state.h"
#include "core/exclusion_list.h"
#include "core/file_list.h"
#include "core/filespec_list.h"
#include "core/listing_state.h"
#include "core/settings.h"
#include "core/volume_info.h"
#include "core/worker_pool.h"

namespace kova {

struct RunState {
  // Written while the configuration file and the options are read.
  Settings settings;
  LineDrawing line_drawing;
  int32_t level_limit = 0;
  std::string batch_prefix;
  std::string batch_suffix;
  int32_t columns = 0;
  ColorRules colors;
  ExclusionList exclusions;
  bool no_color_requested = false;  // NO_COLOR was set and not empty, or TERM=dumb

  // Where the configuration file was looked for and is written.
  std::string exe_ini_path;
  std::string ini_write_path;

  FilespecState specs;
  FileList files;
  VolumeInfo volume;  // of the group being listed
  ListingState listing;
  // One pool of worker threads for the run, started when first needed.
  WorkerPool workers;

  ConsoleState console;
  OutputState output;
};

// The state the core works on; main installs its own value at start, tests
// a fresh one per case. Worker threads never reach it: they get what they
// need as values.
namespace detail {
extern RunState* g_run_state;
}
inline RunState& run() { return *detail::g_run_state; }
void install_run_state(RunState* state);

}  // namespace kova
