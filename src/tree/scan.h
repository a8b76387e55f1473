// Reading a directory tree into nodes: every directory once, its files
// summed, its subdirectories in the order the file search returns them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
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

// Folders that could not be read, by cause: they count as empty in the
// sums, and the report says how many there were.
struct UnreadFolders {
  uint32_t denied = 0;    // the system refused access
  uint32_t too_long = 0;  // past the path limit
  uint32_t other = 0;     // any other error of the search
  uint32_t total() const { return denied + too_long + other; }
};

struct ScanResult {
  uint32_t directories = 0;  // directories read
  bool wide_names = false;   // a name needs a UTF-8 console
  UnreadFolders unread;
};

// What reading one directory gave besides its entries.
struct DirRead {
  bool wide_names = false;         // a name needs a UTF-8 console
  uint32_t error = 0;              // the search could not start: the system's error (0: read)
  bool types_to_splitter = false;  // some entries went to look_up_types: the children are not all linked yet
};

// Counts a directory whose read failed with error under its cause.
void count_unread(UnreadFolders& unread, uint32_t error);

// An entry whose type the folder does not record (many FUSE file systems
// record none): only its status call tells a folder, and that call may be
// made later, on another thread.
struct UntypedEntry {
  std::string name;
  std::string open_name;  // empty: the name itself
  uint32_t name_width = 0;
  bool wide_first = false;
  TreeNode* after = nullptr;     // the last subdirectory the search gave before it; null: none
  platform::EntryStatus status;  // once asked; a failed call leaves a file of no size
};

// The status call of each entry.
void ask_types(const platform::DirSearch& search, std::vector<UntypedEntry>& entries);

// Adds entries whose status was asked, given in search order, to node:
// each file to its counts and sums, each folder as a new child (made in
// store) at the place among node's children where the search gave it.
class UntypedLinker {
 public:
  UntypedLinker(TreeNode& node, const ScanSetup& setup, NodeStore& store) : node_(node), setup_(setup), store_(store) {}
  void add(UntypedEntry& entry);
  // Adds the files' counts and sums; true when a new child's name needs a
  // UTF-8 console.
  bool close();

 private:
  TreeNode& node_;
  const ScanSetup& setup_;
  NodeStore& store_;
  TreeNode* anchor_ = nullptr;  // the after of the last entry
  TreeNode* at_ = nullptr;      // where the next folder with that anchor goes
  uint64_t bytes_ = 0;
  uint64_t disk_ = 0;
  uint32_t files_ = 0;
  bool wide_ = false;
};

// Takes status calls off the thread that reads a directory. The sizes of a
// large directory's files: the search looks them up by name, on whatever
// thread runs look_up's work, and they are added to node. The entries whose
// type the folder does not record: batch after batch in search order, to
// be asked (ask_types) and added to node (UntypedLinker) before node's
// subdirectories are read, once the read is through.
class SizeSplitter {
 public:
  virtual ~SizeSplitter() = default;
  virtual void look_up(std::shared_ptr<const platform::DirSearch> search, TreeNode& node,
                       std::vector<std::string> names) = 0;
  virtual void look_up_types(std::shared_ptr<const platform::DirSearch> search, TreeNode& node,
                             std::vector<UntypedEntry> batch) = 0;
};

// Search paths, and the directories they are built from, are in the open
// form (platform FileSystem::open_path), which reaches every directory the
// search returns whatever its name shows as; names stay as shown.

// Reads one directory through the search path into node: the sizes and
// counts of its files, and a new child, appended in search order, for each
// subdirectory. A link to a directory becomes a child that is never read.
// With a splitter, the sizes of a directory with many entries may be added
// later, by the splitter's work, and so may the entries whose type the
// folder does not record, subdirectories among them. A search that finds
// nothing at all (an empty root) is no error.
DirRead read_directory(const std::string& search_path, TreeNode& node, const ScanSetup& setup, NodeStore& store,
                       SizeSplitter* splitter = nullptr);

// Adds files of these sizes to node's own and cumulative sums; safe while
// other threads add to the same node.
void add_file_sizes(TreeNode& node, const std::vector<uint64_t>& sizes, uint64_t cluster);

// The directory of a subdirectory of the directory dir (separator
// included), by the child's open name: false, and child marked as never
// read, when its search path would not fit a path buffer.
bool child_directory(std::string_view dir, TreeNode& child, std::string_view open_name, const ScanSetup& setup,
                     std::string& out_dir);
// The pattern that finds every entry of a directory.
inline constexpr std::string_view kAllEntries = "*.*";
std::string search_path_of(const std::string& dir);

// The open forms of the root's filespec and directory (filespec cut after
// its last separator): false, after the trace line of a failed conversion,
// when the filespec has none; the root then reads as empty.
bool open_root(const std::string& filespec, char separator, std::string& open_filespec, std::string& open_dir);

// The tree below root on this thread: root is read with filespec (in the
// output encoding; its directory is the filespec up to its last
// separator), every directory below with all its entries. ESC seen at a
// poll sets aborted, which stops this scan and every later one at once.
ScanResult scan_single(const std::string& filespec, TreeNode& root, const ScanSetup& setup, NodeStore& store,
                       ScanWatch& watch, bool& aborted);

// The same tree read on the pool's workers, one directory per task; this
// thread shows the count and polls the keyboard meanwhile. The tree is the
// one scan_single builds, whatever order the directories are read in. The
// nodes go to stores, one per worker, made before the scan starts.
ScanResult scan_parallel(const std::string& filespec, TreeNode& root, const ScanSetup& setup, ThreadPool& pool,
                         std::vector<NodeStore>& stores, ScanWatch& watch, bool& aborted);

// Fills the cumulative values of every node from its own values and those
// of the nodes below it.
void sum_tree(TreeNode& root);

}  // namespace kova
