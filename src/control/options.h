// The option parser and the final pass that derives the layout values.
#pragma once

#include <cstdint>
#include <string>

#include "core/exclusion_list.h"
#include "core/filespec_list.h"
#include "core/settings.h"

namespace kova {

struct RunState;

// What the options fill: the settings and the values derived from them,
// the exclusions, the batch texts and the filespecs.
struct OptionTarget {
  Settings& settings;
  int32_t& columns;
  LineDrawing& line_drawing;
  int32_t& level_limit;
  ExclusionList& exclusions;
  std::string& batch_prefix;
  std::string& batch_suffix;
  FilespecState& specs;
};
OptionTarget option_target(RunState& state);

void parse_option_token(const char* token, const OptionTarget& into);
// args[0] holds the environment value when first is 0.
void parse_command_line(int first, int count, char** args, const OptionTarget& into);
// redirected: standard output is not the console, which takes colour off.
void finalize_options(const OptionTarget& into, bool redirected);

// The same on the run's own state.
void parse_option_token(const char* token);
void parse_command_line(int first, int count, char** args);
void finalize_options();

}  // namespace kova
