#include "control/filespecs.h"

#include "control/exit.h"
#include "core/run_state.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace kova {

namespace {

// A resolved filespec lives in a path buffer: it holds max_path - 1 bytes.
bool fits(const std::string& s) { return s.size() < platform::fs().max_path(); }

void remove_quotes(std::string& text) {
  std::erase(text, '"');
}

}  // namespace

SpecKind resolve_filespec(std::string& text) {
  auto& fs = platform::fs();
  const char sep = fs.separator();

  if ((text.empty() || text == ".") && fs.current_drive() == 0) {
    // No drive letter (a network current directory on Windows, always on
    // POSIX): the current directory itself, not the full-path call.
    auto cwd = fs.current_directory();
    if (!cwd || (fs.has_drive_letters() && cwd->size() > 249)) return SpecKind::kInvalid;
    std::string path = *cwd;
    if (path.empty() || path.back() != sep) path += sep;
    path += '*';
    if (!fits(path)) return SpecKind::kInvalid;
    text = path;
    return SpecKind::kPattern;
  }

  remove_quotes(text);
  auto full = fs.full_path(text);
  if (!full || !fits(*full)) return SpecKind::kInvalid;
  std::string path = *full;
  SpecKind code;

  if (fs.is_root(path)) {
    path += '*';
    code = SpecKind::kDirectory;
  } else if (path.find_first_of("*?") != std::string::npos) {
    code = SpecKind::kPattern;
  } else {
    if (!path.empty() && path.back() == sep) path.pop_back();
    if (fs.is_unc(path)) {
      // A share's path that names no file is listed as a folder, whether
      // or not the folder can be seen.
      if (!fs.is_directory(path) && fs.exists(path)) {
        code = SpecKind::kFile;
      } else {
        path += sep;
        path += '*';
        code = SpecKind::kDirectory;
      }
    } else {
      const auto st = fs.status(path);
      if (!st) {
        text = path;
        return SpecKind::kInvalid;
      }
      if (st->is_dir) {
        path += sep;
        path += '*';
        code = SpecKind::kDirectory;
      } else {
        code = SpecKind::kFile;
      }
    }
  }
  if (!fits(path)) {
    // The appended pattern would not fit the path buffer.
    text = path;
    return SpecKind::kInvalid;
  }
  text = path;
  return code;
}

void add_filespec(const std::string& text) {
  if (run().specs.filespec_count >= kMaxFilespecs) {
    fail_with(ExitStatus::kInvalidSpec, text + ": Too many filespecs (at most 20)");
  }
  std::string slot = text;
  if (resolve_filespec(slot) == SpecKind::kInvalid) error_exit(ExitStatus::kInvalidSpec, slot.c_str());
  run().specs.filespec_list.push_back(std::move(slot));
  ++run().specs.filespec_count;
}

}  // namespace kova
