#include "drives/drive_summary.h"

#include "console/output.h"
#include "control/settings.h"

namespace kova {

// The drive summary is not built yet: say so rather than print nothing.
void show_drive_summary() {
  put_text(settings.colordefalt, "The drive summary is not available in this version.");
  new_line();
}

}  // namespace kova
