// The terminal convention NO_COLOR: a value that is set and not empty
// starts colour mode off, as "color=0" in the configuration file would;
// the options can still switch it back on.
#pragma once

namespace kova {

// Reads the variable; called after the configuration file and before the
// options.
void apply_no_color();
// The variable asked for no colour (whatever the options did since).
bool no_color_requested();

}  // namespace kova
