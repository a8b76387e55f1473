// Where links lead: the final path of a reparse point and the target of a
// shortcut file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kova::platform {

enum class FinalPathStatus { kOk, kOpenFailed, kSizeZero };

struct ShortcutTarget {
  int32_t result = -1;  // HRESULT: negative for the step that failed
  std::string path;
  std::string arguments;
};

class Links {
 public:
  virtual ~Links() = default;
  virtual FinalPathStatus final_path(const std::string& path, std::string& out) = 0;
  virtual ShortcutTarget read_shortcut(const std::string& path) = 0;
};

}  // namespace kova::platform
