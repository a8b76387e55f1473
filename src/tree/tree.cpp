#include "tree/tree.h"

#include "console/output.h"
#include "core/run_state.h"

namespace kova {

// The tree report is not built yet: say so rather than print nothing.
void list_tree(uint32_t /*count*/) {
  put_text(run().settings.colordefalt, "The directory tree is not available in this version.");
  new_line();
}

}  // namespace kova
