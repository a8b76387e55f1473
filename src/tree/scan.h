// Reading a directory tree into nodes: every directory once, its files
// summed, its subdirectories in the order the file search returns them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tree/tree_node.h"

namespace kova {

class ThreadPool;

// What every reader of a scan needs to know, as plain values.
struct ScanSetup {
  uint64_t cluster = 4096;  // file sizes are rounded up to it; every directory takes one
  size_t max_path = 260;    // bytes of a path buffer, terminator included
  char separator = '\\';
};

// The one who waits for a scan: shown the running count of directories,
// asked every 50 directories whether the user pressed ESC. Called on the
// thread that started the scan only.
class ScanWatch {
 public:
  virtual ~ScanWatch() = default;
  virtual void show_count(uint32_t directories) = 0;
  virtual bool escape_pressed() = 0;
};

struct ScanResult {
  uint32_t directories = 0;  // directories read
  bool wide_names = false;   // a name needs a UTF-8 console
};

// Reads one directory through the search path into node: the sizes and
// counts of its files, and a new child, appended in search order, for each
// subdirectory. A link to a directory becomes a child that is never read.
// Returns true when a name needs a UTF-8 console.
bool read_directory(const std::string& search_path, TreeNode& node, const ScanSetup& setup, NodeStore& store);

// The search path of a subdirectory of the directory dir (separator
// included): false, and child marked as never read, when that path would
// not fit a path buffer.
bool child_directory(const std::string& dir, TreeNode& child, const ScanSetup& setup, std::string& out_dir);
std::string search_path_of(const std::string& dir);

// The tree below root on this thread: root is read with filespec (its
// directory is dir, separator included), every directory below with all
// its entries. ESC seen at a poll sets aborted, which stops this scan and
// every later one at once.
ScanResult scan_single(const std::string& filespec, const std::string& dir, TreeNode& root, const ScanSetup& setup,
                       NodeStore& store, ScanWatch& watch, bool& aborted);

// The same tree read on the pool's workers, one directory per task; this
// thread shows the count and polls the keyboard meanwhile. The tree is the
// one scan_single builds, whatever order the directories are read in. The
// nodes go to stores, one per worker, made before the scan starts.
ScanResult scan_parallel(const std::string& filespec, const std::string& dir, TreeNode& root, const ScanSetup& setup,
                         ThreadPool& pool, std::vector<NodeStore>& stores, ScanWatch& watch, bool& aborted);

// Fills the cumulative values of every node from its own values and those
// of the nodes below it.
void sum_tree(TreeNode& root);

}  // namespace kova
