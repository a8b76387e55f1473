// A tree read from the fake file system on one thread, with a watch that
// records the counts it is shown and answers the key polls from a script.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "tree/scan.h"
#include "tree/tree_node.h"

namespace kova::test {

struct ScriptedWatch final : ScanWatch {
  std::vector<uint32_t> shown;
  std::vector<uint32_t> polled_at;  // the count when the keyboard was polled
  size_t escape_on_poll = 0;        // 1: ESC at the first poll; 0: never

  void show_count(uint32_t n) override { shown.push_back(n); }
  bool escape_pressed() override {
    polled_at.push_back(shown.empty() ? 0 : shown.back());
    return polled_at.size() == escape_on_poll;
  }
};

class TreeTest : public ::testing::Test {
 protected:
  static constexpr uint64_t kCluster = 4096;

  // Reads the tree of filespec (a directory's pattern) and sums it.
  TreeNode& scan(const std::string& filespec, ScriptedWatch& watch, bool& aborted) {
    TreeNode& root = store.make(kCluster);
    root.name = "root";
    ScanSetup setup;
    setup.cluster = kCluster;
    result = scan_single(filespec, root, setup, store, watch, aborted);
    sum_tree(root);
    return root;
  }
  TreeNode& scan(const std::string& filespec) {
    ScriptedWatch w;
    bool aborted = false;
    return scan(filespec, w, aborted);
  }

  static const TreeNode* child(const TreeNode& n, const std::string& name) {
    for (const TreeNode* c = n.child; c != nullptr; c = c->next) {
      if (c->name == name) return c;
    }
    return nullptr;
  }
  static std::vector<std::string> children(const TreeNode& n) {
    std::vector<std::string> v;
    for (const TreeNode* c = n.child; c != nullptr; c = c->next) v.push_back(c->name);
    return v;
  }

  fake::FakePlatform p;
  NodeStore store;
  ScanResult result;
};

}  // namespace kova::test
