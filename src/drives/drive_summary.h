// The summary of all drives (-i free space, -ii used space).
#pragma once

#include "console/output.h"
#include "core/settings.h"

namespace kova {

// One line per drive the platform reports, then the totals of the local
// volumes; settings give the form (drive_summary 1 or 2) and the colours.
// False when the system gives no list of drives: that is said on standard
// error and no report is written.
bool show_drive_summary(const Output& out, const Settings& settings);

}  // namespace kova
