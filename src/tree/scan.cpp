#include "tree/scan.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "core/volume_info.h"
#include "diag/trace.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "util/path.h"
#include "util/saturating.h"

namespace kova {

namespace {

bool dot_or_dot_dot(const std::string& name) { return name == "." || name == ".."; }

class SingleScan {
 public:
  SingleScan(const ScanSetup& setup, NodeStore& store, ScanWatch& watch, bool& aborted)
      : setup_(setup), store_(store), watch_(watch), aborted_(aborted) {}

  // dir is the node's directory, separator included; it grows for every
  // level below and is cut back on the way out. No search: nothing to read.
  void scan(TreeNode& node, std::string& dir, const std::string* search) {
    if (aborted_) return;
    if (result.directories % 50 == 0 && watch_.escape_pressed()) {
      aborted_ = true;
      return;
    }
    ++result.directories;
    watch_.show_count(result.directories);
    if (search != nullptr) {
      const DirRead read = read_directory(*search, node, setup_, store_);
      result.wide_names |= read.wide_names;
      if (read.error != 0) count_unread(result.unread, read.error);
    }
    const size_t restore = dir.size();
    for (TreeNode* c = node.child; c != nullptr; c = c->next) {
      if (c->not_read) continue;
      std::string child_dir;
      if (!child_directory(dir, *c, store_.open_name(*c), setup_, child_dir)) {
        ++result.unread.too_long;
        continue;
      }
      dir = std::move(child_dir);
      const std::string child_search = search_path_of(dir);
      scan(*c, dir, &child_search);
      dir.resize(restore);
      if (aborted_) return;
    }
  }

  ScanResult result;

 private:
  const ScanSetup& setup_;
  NodeStore& store_;
  ScanWatch& watch_;
  bool& aborted_;
};

}  // namespace

std::string search_path_of(const std::string& dir) {
  std::string s;
  s.reserve(dir.size() + kAllEntries.size());
  s.append(dir);
  s.append(kAllEntries);
  return s;
}

bool child_directory(std::string_view dir, TreeNode& child, std::string_view open_name, const ScanSetup& setup,
                     std::string& out_dir) {
  // The child's directory with its separator, then "*.*", then the
  // terminator, counted as the system's path limit counts them (UTF-16
  // code units on Windows): longer than that, no such path is built.
  const auto& fs = platform::fs();
  if (fs.open_path_length(dir) + fs.open_path_length(open_name) + 1 + kAllEntries.size() + 1 > setup.max_path) {
    child.not_read = true;
    return false;
  }
  out_dir.reserve(dir.size() + open_name.size() + 1 + kAllEntries.size());
  out_dir.assign(dir);
  out_dir.append(open_name);
  out_dir.push_back(setup.separator);
  return true;
}

namespace {

// A directory with more entries than this has the sizes of its further
// files looked up in batches of this many, when a splitter is at hand.
constexpr size_t kSplitAfter = 2048;
constexpr size_t kSizeBatch = 2048;
// Where the first kProbeEntries results took longer than kSlowCall each on
// average, every status call is a round trip to a server (NFS, SMB, a FUSE
// daemon), not a lookup in the cache (a few microseconds): the folder's
// further file sizes go to the pool at once, in batches of kSlowBatch.
constexpr size_t kProbeEntries = 8;
constexpr auto kSlowCall = std::chrono::microseconds(100);
constexpr size_t kSlowBatch = 16;

// Sums that other threads may add to meanwhile (a splitter's work).
// A subdirectory of node, counted there, not yet linked; name and open
// name are taken. A link or junction may lead back up the tree: it is a
// directory of one cluster whose contents belong elsewhere.
TreeNode& new_subdirectory(TreeNode& node, NodeStore& store, uint64_t cluster, std::string& name, uint32_t width,
                           std::string& open_name, uint32_t attributes) {
  ++node.own_dirs;
  ++node.cum_dirs;
  TreeNode& child = store.make(cluster);
  child.name = std::move(name);
  child.name_width = width;
  if (!open_name.empty()) store.set_open_name(child, std::move(open_name));
  child.not_read = (attributes & platform::kAttrReparse) != 0;
  return child;
}

void add_sums(TreeNode& node, uint64_t bytes, uint64_t disk) {
  add_saturated(std::atomic_ref<uint64_t>(node.own_bytes), bytes);
  add_saturated(std::atomic_ref<uint64_t>(node.cum_bytes), bytes);
  add_saturated(std::atomic_ref<uint64_t>(node.own_disk), disk);
  add_saturated(std::atomic_ref<uint64_t>(node.cum_disk), disk);
}

}  // namespace

void add_file_sizes(TreeNode& node, const std::vector<uint64_t>& sizes, uint64_t cluster) {
  uint64_t bytes = 0;
  uint64_t disk = 0;
  for (uint64_t size : sizes) {
    bytes = add_saturated(bytes, size);
    disk = add_saturated(disk, rounded_to_clusters(size, cluster));
  }
  add_sums(node, bytes, disk);
}

void count_unread(UnreadFolders& unread, uint32_t error) {
  if (error == platform::kErrorAccessDenied) {
    ++unread.denied;
  } else if (error == platform::kErrorNameTooLong) {
    ++unread.too_long;
  } else {
    ++unread.other;
  }
}

DirRead read_directory(const std::string& search_path, TreeNode& node, const ScanSetup& setup, NodeStore& store,
                       SizeSplitter* splitter) {
  DirRead read;
  platform::FindStart start = platform::fs().find_first_open(search_path, platform::FindDetail::kSizes);
  if (!start) {
    if (platform::conversion_failed(start.error())) {
      trace("%s: a2u failed: %u\n", search_path.c_str(), platform::conversion_error(start.error()));
    }
    if (start.error() != platform::kErrorFileNotFound) read.error = start.error();
    return read;
  }
  const std::shared_ptr<platform::DirSearch> search = std::move(*start);
  bool wide = false;
  bool deferring = false;
  size_t entries = 0;
  uint64_t bytes = 0;
  uint64_t disk = 0;
  uint32_t files = 0;
  std::vector<std::string> pending;
  std::vector<UntypedEntry> untyped;
  TreeNode* last = nullptr;
  size_t batch = kSizeBatch;
  // Both asked: a search may defer the one and not the other.
  const auto defer = [&search] {
    const bool sizes = search->defer_sizes();
    const bool unknown_types = search->defer_unknown_types();
    return sizes || unknown_types;
  };
  const auto started = std::chrono::steady_clock::now();
  platform::FindData d;
  while (search->next(d)) {
    if (splitter != nullptr && !deferring) {
      ++entries;
      if (entries == kProbeEntries && std::chrono::steady_clock::now() - started > kSlowCall * kProbeEntries) {
        deferring = defer();
        batch = kSlowBatch;
      } else if (entries == kSplitAfter) {
        deferring = defer();
      }
    }
    if (d.status_pending) {
      // Only a status call tells a folder here: the splitter makes it, and
      // the entry keeps its place after the last subdirectory so far.
      if (dot_or_dot_dot(d.name)) continue;
      UntypedEntry& u = untyped.emplace_back();
      u.name = std::move(d.name);
      u.open_name = std::move(d.open_name);
      u.name_width = d.name_width;
      u.wide_first = d.wide_first;
      u.after = last;
      if (untyped.size() == batch) {
        splitter->look_up_types(search, node, std::move(untyped));
        untyped.clear();
        read.types_to_splitter = true;
      }
      continue;
    }
    if ((d.attributes & platform::kAttrDirectory) != 0) {
      if (dot_or_dot_dot(d.name)) continue;
      TreeNode& child = new_subdirectory(node, store, setup.cluster, d.name, d.name_width, d.open_name, d.attributes);
      wide |= d.wide_first;
      if (last == nullptr) {
        node.child = &child;
      } else {
        last->next = &child;
      }
      last = &child;
      continue;
    }
    ++files;
    if (d.size_pending) {
      pending.push_back(std::move(d.name));
      if (pending.size() == batch) {
        splitter->look_up(search, node, std::move(pending));
        pending.clear();
      }
      continue;
    }
    bytes = add_saturated(bytes, d.size);
    disk = add_saturated(disk, rounded_to_clusters(d.size, setup.cluster));
  }
  if (!pending.empty()) splitter->look_up(search, node, std::move(pending));
  if (!untyped.empty()) {
    splitter->look_up_types(search, node, std::move(untyped));
    read.types_to_splitter = true;
  }
  node.own_files += files;
  node.cum_files += files;
  add_sums(node, bytes, disk);
  read.wide_names = wide;
  return read;
}

void ask_types(const platform::DirSearch& search, std::vector<UntypedEntry>& entries) {
  for (UntypedEntry& e : entries) {
    const platform::Result<platform::EntryStatus> read = search.read_status(e.name.c_str());
    // An entry gone since its name was read counts as a file of no size,
    // as where the search itself finds it gone.
    if (read) e.status = *read;
  }
}

void UntypedLinker::add(UntypedEntry& e) {
  if (e.after != anchor_) {
    anchor_ = e.after;
    at_ = e.after;
  }
  if ((e.status.attributes & platform::kAttrDirectory) == 0) {
    ++files_;
    bytes_ = add_saturated(bytes_, e.status.size);
    disk_ = add_saturated(disk_, rounded_to_clusters(e.status.size, setup_.cluster));
    return;
  }
  TreeNode& child =
      new_subdirectory(node_, store_, setup_.cluster, e.name, e.name_width, e.open_name, e.status.attributes);
  wide_ |= e.wide_first;
  // After the entries of the same anchor linked before it, and before the
  // subdirectory that came after them in the search.
  TreeNode*& link = at_ == nullptr ? node_.child : at_->next;
  child.next = link;
  link = &child;
  at_ = &child;
}

bool UntypedLinker::close() {
  node_.own_files += files_;
  node_.cum_files += files_;
  add_sums(node_, bytes_, disk_);
  files_ = 0;
  bytes_ = disk_ = 0;
  return wide_;
}

bool open_root(const std::string& filespec, char separator, std::string& open_filespec, std::string& open_dir) {
  platform::Result<std::string> opened = platform::fs().open_path(filespec);
  if (!opened) {
    if (platform::conversion_failed(opened.error())) {
      trace("%s: a2u failed: %u\n", filespec.c_str(), platform::conversion_error(opened.error()));
    }
    return false;
  }
  open_filespec = std::move(*opened);
  open_dir = directory_part(open_filespec, separator);
  return true;
}

ScanResult scan_single(const std::string& filespec, TreeNode& root, const ScanSetup& setup, NodeStore& store,
                       ScanWatch& watch, bool& aborted) {
  SingleScan scan(setup, store, watch, aborted);
  std::string open_filespec;
  std::string dir;
  const bool opened = open_root(filespec, setup.separator, open_filespec, dir);
  // A root without an open form still goes through the ESC poll and the count, but reads nothing.
  scan.scan(root, dir, opened ? &open_filespec : nullptr);
  return scan.result;
}

void sum_tree(TreeNode& root) {
  for (TreeNode* c = root.child; c != nullptr; c = c->next) {
    sum_tree(*c);
    root.cum_bytes = add_saturated(root.cum_bytes, c->cum_bytes);
    root.cum_disk = add_saturated(root.cum_disk, c->cum_disk);
    root.cum_files += c->cum_files;
    root.cum_dirs += c->cum_dirs;
  }
}

}  // namespace kova
