// The directory reader over real files: the input names the entries of a
// fresh folder (files of any size, folders, links, pipes, odd modes and
// times, names of any bytes), which are made on disk; the reader lists
// them through the POSIX backend with a pattern and options from the input.
// Whatever it returns must be what was made, once, with the right type and
// size, and a plain "*" over everything must miss nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/worker_pool.h"
#include "fuzz_input.h"
#include "listing/name_list.h"
#include "listing/name_reader.h"
#include "listing/reader.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace {

enum class Kind : uint8_t { kFile, kDir, kLink, kPipe };

struct Made {
  Kind kind = Kind::kFile;
  uint64_t size = 0;
};

// The harness's own folder below TMPDIR, gone again when the process ends.
struct Scratch {
  std::string root;
  Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    root = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/kova-fuzz-reader-XXXXXX";
    if (mkdtemp(root.data()) == nullptr) std::abort();
    kova::platform::install(kova::platform::native());
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

const std::string& scratch() {
  static const Scratch s;
  return s.root;
}

bool usable_name(const std::string& n) {
  return !n.empty() && n.size() <= 255 && n != "." && n != ".." && n.find('/') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kova::fuzz::Input in(data, size);
  const std::string dir = scratch() + "/d";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (mkdir(dir.c_str(), 0755) != 0) std::abort();

  const uint8_t flags = in.byte();
  std::string pattern = in.field();
  if (pattern.empty() || pattern.find('/') != std::string::npos || pattern.size() > 255) pattern = "*";
  std::map<std::string, Made> made;
  for (int n = 0; n < 48 && !in.empty(); ++n) {
    const std::string name = in.field();
    const uint8_t kind = in.byte();
    const uint64_t bytes = in.number(in.byte() % 6);  // up to 2^40: sparse files
    const uint8_t mode = in.byte();
    const int64_t seconds = static_cast<int64_t>(in.number(8));
    if (!usable_name(name) || made.count(name) != 0) continue;
    const std::string path = dir + "/" + name;
    Made m;
    switch (kind % 4) {
      case 0: {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) continue;
        if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) m.size = bytes;
        close(fd);
        break;
      }
      case 1:
        if (mkdir(path.c_str(), 0755) != 0) continue;
        m.kind = Kind::kDir;
        break;
      case 2:
        // To another entry of the folder (maybe a folder, maybe not there).
        if (symlink(in.field().c_str(), path.c_str()) != 0) continue;
        m.kind = Kind::kLink;
        break;
      default:
        if (mkfifo(path.c_str(), 0644) != 0) continue;
        m.kind = Kind::kPipe;
        break;
    }
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    // Read-only (bit 0), executable, writable by others; a folder stays
    // readable by its owner.
    const mode_t bits = ((mode & 1) != 0 ? 0444 : 0644) | ((mode & 2) != 0 ? 0111 : 0) | ((mode & 4) != 0 ? 0022 : 0);
    if (m.kind != Kind::kLink) chmod(path.c_str(), m.kind == Kind::kDir ? bits | 0700 : bits);
    made[name] = m;
  }

  kova::ReadOptions options;
  options.names_only = (flags & 1) != 0;
  options.show_all = (flags & 2) == 0;
  options.files_only = (flags & 4) != 0;
  options.assign_colors = false;
  static kova::WorkerPool pool(4);
  if ((flags & 8) != 0) options.pool = &pool;
  kova::FileList list;
  const kova::ReadResult read = kova::read_files(dir + "/" + pattern, options, list);
  if (read.error != 0) std::abort();  // the folder is there and readable

  std::set<std::string> seen;
  for (const kova::file_entry& e : list) {
    const std::string name(e.filename());
    const auto it = made.find(name);
    if (it == made.end()) std::abort();           // never made
    if (!seen.insert(name).second) std::abort();  // listed twice
    const bool is_dir = (e.attrib & kova::platform::kAttrDirectory) != 0;
    if (it->second.kind == Kind::kDir && !is_dir) std::abort();
    if ((it->second.kind == Kind::kFile || it->second.kind == Kind::kPipe) && is_dir) std::abort();
    if (!options.names_only && it->second.kind == Kind::kFile && e.fsize != it->second.size) std::abort();
  }
  if (pattern == "*" && options.show_all && !options.files_only && seen.size() != made.size()) std::abort();

  // The names path (the search's batches straight from its buffer) gives
  // what the records path gives for names alone, in the same order: the
  // order read, folders first when asked.
  kova::ReadOptions names_options = options;
  names_options.names_only = true;
  const bool dir_first = (flags & 16) != 0;
  kova::FileList records;
  if (kova::read_files(dir + "/" + pattern, names_options, records).error != 0) std::abort();
  std::vector<std::string> want;
  for (const bool dirs : {true, false}) {
    for (const kova::file_entry& e : records) {
      if (!dir_first || (e.is_dir != 0) == dirs) want.emplace_back(e.filename());
    }
    if (!dir_first) break;
  }
  kova::NameList names(kova::NameOrder{kova::SortKey::kNone, dir_first, false});
  const kova::ExclusionList no_exclusions;
  if (kova::read_names(dir + "/" + pattern, names_options, no_exclusions, names).error != 0) std::abort();
  names.sort(names_options.pool);
  std::vector<std::string> got;
  names.for_each([&got](std::string_view n) { got.emplace_back(n); });
  if (got != want) std::abort();
  std::filesystem::remove_all(dir, ec);
  return 0;
}
