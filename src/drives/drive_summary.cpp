#include "drives/drive_summary.h"

#include "console/output.h"
#include "core/run_state.h"

namespace kova {

// The drive summary is not built yet: say so rather than print nothing.
void show_drive_summary() {
  put_text(run().settings.colordefalt, "The drive summary is not available in this version.");
  new_line();
}

}  // namespace kova
