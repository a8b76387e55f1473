// Splitting paths at the separator of the platform in use.
#pragma once

#include <string>
#include <string_view>

namespace kova {

// Everything up to and including the last separator: the directory a
// filespec searches, named as the listing names it. A path without a
// separator is its own directory part.
inline std::string directory_part(std::string_view path, char separator) {
  const size_t cut = path.rfind(separator);
  return std::string(cut == std::string_view::npos ? path : path.substr(0, cut + 1));
}

}  // namespace kova
