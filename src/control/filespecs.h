// Filespecs: what the user typed, turned into full search paths whose last
// element is the pattern to search for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/limits.h"

namespace kova {

enum : int {
  kSpecPattern = 0,
  kSpecDirectory = 1,
  kSpecFile = 4,
  kSpecInvalid = 128,
};

// Rewrites text into its resolved form; returns one of the codes above.
int resolve_filespec(std::string& text);
// Appends and resolves; an invalid filespec ends the run with status 2.
void add_filespec(const std::string& text);

}  // namespace kova
