// One directory of a tree report: its own files, everything below it, and
// its place among its siblings.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kova {

struct TreeNode {
  TreeNode* next = nullptr;   // the next directory with the same parent
  TreeNode* child = nullptr;  // the first subdirectory
  std::string name;           // in the encoding it is written in
  uint64_t own_bytes = 0;     // sizes of the files directly in it
  uint64_t own_disk = 0;      // one cluster for itself plus its files, each rounded up to clusters
  uint64_t cum_bytes = 0;     // own_bytes plus cum_bytes of every subdirectory
  uint64_t cum_disk = 0;      // own_disk plus cum_disk of every subdirectory
  uint32_t own_files = 0;
  uint32_t own_dirs = 0;
  uint32_t cum_files = 0;
  uint32_t cum_dirs = 0;    // every directory below it
  uint32_t name_width = 0;  // screen columns of the name; 0: not taken yet
  bool not_read = false;    // a link to a directory, or too long a path: counted, never entered
};

// Nodes for one tree, released together. A deque keeps every node where it
// was made, so the links between them stay valid as the tree grows.
class NodeStore {
 public:
  // A directory that accounts for one cluster of its own.
  TreeNode& make(uint64_t cluster) {
    TreeNode& n = nodes_.emplace_back();
    n.own_disk = n.cum_disk = cluster;
    return n;
  }

  // The name that reaches a directory whose shown name may not (a name in
  // the ANSI code page that lost characters): kept beside the few nodes
  // that need one rather than in every node.
  void set_open_name(const TreeNode& n, std::string name) { open_names_[&n] = std::move(name); }
  std::string_view open_name(const TreeNode& n) const {
    if (open_names_.empty()) return n.name;
    const auto it = open_names_.find(&n);
    return it != open_names_.end() ? std::string_view(it->second) : std::string_view(n.name);
  }

 private:
  std::deque<TreeNode> nodes_;
  std::unordered_map<const TreeNode*, std::string> open_names_;
};

}  // namespace kova
