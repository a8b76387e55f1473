// The directory tree report (-d sizes, -d2 counts, -d3 both): for each
// filespec the whole tree below its directory is read, ordered and printed.
#pragma once

#include <string>
#include <vector>

#include "console/output.h"
#include "tree/tree_options.h"

namespace kova {

// One report per filespec, in the order given. ESC during a scan stops it
// and every later one; each report still shows what was read.
void list_tree(const std::vector<std::string>& filespecs, const TreeOptions& options, const Output& out);

}  // namespace kova
