// The terminal convention NO_COLOR: a value that is set and not empty
// starts colour mode off, as "color=0" in the configuration file would;
// the options can still switch it back on. TERM=dumb does the same.
#pragma once

namespace kova {

struct RunState;

// Reads the variable; called after the configuration file and before the
// options. state.no_color_requested remembers it whatever the options do.
void apply_no_color(RunState& state);

}  // namespace kova
