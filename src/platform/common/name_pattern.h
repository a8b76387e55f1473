// File-name patterns as the Windows file search reads them, for backends
// whose system has no such search: case-insensitive (ASCII letters), "*.*"
// matches every name, "*." only names without a dot, "?" matches one
// character or nothing before a dot or at the end, and ".*" also matches
// the end of a name without an extension.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kova::platform {

bool has_wildcards(std::string_view pattern);
bool name_matches(std::string_view pattern, std::string_view name);

// One pattern matched against many names (a directory search): translated
// once, with work space that is reused from name to name.
class NamePattern {
 public:
  explicit NamePattern(std::string_view pattern);
  bool matches(std::string_view name);

 private:
  bool all_;
  std::string expr_;
  std::vector<char> cur_, nxt_;
};

}  // namespace kova::platform
