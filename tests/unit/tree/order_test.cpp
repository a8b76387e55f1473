#include "tree/order.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace kova::test {
namespace {

struct Sibling {
  const char* name;
  uint64_t disk;
};

// Builds one list of siblings in scan order, sorts it by the settings and
// returns the names in their new order.
std::vector<std::string> ordered(const std::vector<Sibling>& scan_order, uint8_t sort, bool reverse) {
  std::deque<TreeNode> nodes;
  TreeNode* head = nullptr;
  TreeNode** link = &head;
  for (const Sibling& s : scan_order) {
    TreeNode& n = nodes.emplace_back();
    n.name = s.name;
    n.cum_disk = s.disk;
    *link = &n;
    link = &n.next;
  }
  Settings settings;
  settings.sort = sort;
  settings.reverse = reverse ? 1 : 0;
  std::vector<std::string> names;
  for (TreeNode* n = sort_tree(head, settings); n != nullptr; n = n->next) names.push_back(n->name);
  return names;
}

using Names = std::vector<std::string>;

TEST(TreeOrder, ByNameIgnoringCaseAndStableForTies) {
  const std::vector<Sibling> scan = {{"beta", 1}, {"Alpha", 9}, {"_build", 5}, {"ALPHA", 2}, {"alpha", 3}};
  // Every sort setting but size sorts by name: extension, name, date, none.
  for (uint8_t sort : {0, 1, 3, 4, 7}) {
    EXPECT_EQ(ordered(scan, sort, false), (Names{"_build", "Alpha", "ALPHA", "alpha", "beta"})) << int{sort};
  }
  // Reversed, the ties still keep the scan order.
  EXPECT_EQ(ordered(scan, 1, true), (Names{"beta", "Alpha", "ALPHA", "alpha", "_build"}));
  // A shorter name that is a prefix of a longer one comes first.
  EXPECT_EQ(ordered({{"abc", 0}, {"ab", 0}}, 1, false), (Names{"ab", "abc"}));
}

TEST(TreeOrder, BySizeOfEverythingBelowStableForTies) {
  const std::vector<Sibling> scan = {{"e1", 4096}, {"big", 1u << 30}, {"e2", 4096}, {"mid", 8192}, {"e3", 4096}};
  EXPECT_EQ(ordered(scan, 2, false), (Names{"e1", "e2", "e3", "mid", "big"}));
  EXPECT_EQ(ordered(scan, 2, true), (Names{"big", "mid", "e1", "e2", "e3"}));
}

TEST(TreeOrder, EveryLevelIsSortedAndShortListsComeBackUnchanged) {
  std::deque<TreeNode> nodes(5);
  TreeNode& root = nodes[0];
  root.name = "root";
  nodes[1].name = "z";
  nodes[2].name = "a";
  nodes[1].next = &nodes[2];
  root.child = &nodes[1];
  nodes[3].name = "y";
  nodes[4].name = "b";
  nodes[3].next = &nodes[4];
  nodes[2].child = &nodes[3];
  Settings settings;
  EXPECT_EQ(sort_tree(&root, settings), &root);
  ASSERT_EQ(root.child, &nodes[2]);
  EXPECT_EQ(root.child->next, &nodes[1]);
  EXPECT_EQ(root.child->child, &nodes[4]);
  EXPECT_EQ(nodes[4].next, &nodes[3]);
  EXPECT_EQ(sort_tree(nullptr, settings), nullptr);
}

}  // namespace
}  // namespace kova::test
