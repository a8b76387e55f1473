#include "control/filespecs.h"

#include "control/exit.h"
#include "core/run_state.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace kova {

namespace {

// A resolved filespec lives in a path buffer: it holds max_path - 1 units
// (UTF-16 code units on Windows, where a path is UTF-8 inside).
bool fits(const std::string& s) { return platform::fs().open_path_length(s) < platform::fs().max_path(); }

void remove_quotes(std::string& text) { std::erase(text, '"'); }

// The folder a full path's last element lies in. A network path is left
// to the search, which alone can tell a share from a folder.
bool folder_exists(const std::string& path, char sep) {
  auto& fs = platform::fs();
  const size_t cut = path.rfind(sep);
  if (cut == std::string::npos) return true;
  std::string dir = path.substr(0, cut + 1);
  if (fs.is_root(dir) || fs.is_unc(dir)) return true;
  dir.pop_back();
  const auto st = fs.status(dir);
  return st && st->is_dir;
}

}  // namespace

SpecKind resolve_filespec(std::string& text) {
  auto& fs = platform::fs();
  const char sep = fs.separator();

  if ((text.empty() || text == ".") && fs.current_drive() == 0) {
    // No drive letter (a network current directory on Windows, always on
    // POSIX): the current directory itself, not the full-path call.
    auto cwd = fs.current_directory();
    if (!cwd || (fs.has_drive_letters() && fs.open_path_length(*cwd) > 249)) return SpecKind::kInvalid;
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
    // A pattern in a folder that is not there names nothing, as a plain
    // name there does; an empty folder is another matter.
    if (!folder_exists(path, sep)) {
      text = path;
      return SpecKind::kInvalid;
    }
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

void add_filespec(FilespecState& specs, const std::string& text) {
  if (specs.filespec_count >= kMaxFilespecs) {
    fail_with(ExitStatus::kInvalidSpec, text + ": Too many filespecs (at most 20)");
  }
  std::string slot = text;
  if (resolve_filespec(slot) == SpecKind::kInvalid) error_exit(ExitStatus::kInvalidSpec, slot.c_str());
  specs.filespec_list.push_back(std::move(slot));
  ++specs.filespec_count;
}

void add_filespec(const std::string& text) { add_filespec(run().specs, text); }

}  // namespace kova
