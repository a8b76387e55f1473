// Filespecs: what the user typed, turned into full search paths whose last
// element is the pattern to search for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/filespec_list.h"
#include "core/limits.h"

namespace kova {

// What a filespec resolved to: a pattern to search for, a folder (listed
// as its "*"), one file, or nothing that can be listed.
enum class SpecKind : int {
  kPattern = 0,
  kDirectory = 1,
  kFile = 4,
  kInvalid = 128,
};

// Rewrites text into its resolved form and says what it names.
SpecKind resolve_filespec(std::string& text);
// Appends and resolves; an invalid filespec ends the run with status 2.
void add_filespec(FilespecState& specs, const std::string& text);
// The same on the run's own list.
void add_filespec(const std::string& text);

}  // namespace kova
