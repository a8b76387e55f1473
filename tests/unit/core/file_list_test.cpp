/*
 * Checks the linked list of file records and the merge sort beneath it. Entries are made by the
 * list, which also keeps their names, and are linked in by a separate append; removals and sorts
 * then relink them, after which head, tail and count must still agree. The tests read the list
 * back in link order and compare it with plain vectors. The sort is also run on a small node type
 * of its own, against the standard library.
 */
#include "core/file_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "util/list_sort.h"

namespace kova {
namespace {

// Copies the names out in link order, so the result stays valid when the list is changed or
// cleared afterwards.
std::vector<std::string> names(const FileList& list) {
  std::vector<std::string> out;
  for (const file_entry& e : list) out.emplace_back(e.filename());
  return out;
}

// Creating an entry does not link it: the size is filled in first, and only append makes the entry
// part of the list.
void add(FileList& list, const std::string& name, uint64_t size = 0) {
  file_entry* e = list.new_named_entry(name);
  e->fsize = size;
  list.append(e);
}

// Compares instead of subtracting, because the difference of two 64-bit sizes need not fit the int
// that is returned.
struct BySize {
  int operator()(const file_entry* a, const file_entry* b) const {
    return a->fsize > b->fsize ? 1 : a->fsize < b->fsize ? -1 : 0;
  }
};

// Head, tail and count stay right through every change, so an entry
// appended after a removal or a sort is never lost.
TEST(FileList, AppendsAfterRemovalsAndSortsKeepEveryEntry) {
  FileList list;
  add(list, "a.c", 3);
  add(list, "b.bak", 1);
  add(list, "c.c", 2);
  add(list, "d.bak", 9);
  list.remove_if([](const file_entry& e) { return e.ext() == ".bak"; });
  EXPECT_EQ(list.size(), 2);
  ASSERT_NE(list.tail(), nullptr);
  EXPECT_EQ(list.tail()->filename(), "c.c") << "removing the last entry moves the tail back";
  add(list, "e.c", 1);
  EXPECT_EQ(names(list), (std::vector<std::string>{"a.c", "c.c", "e.c"}));

  list.sort(BySize{});
  EXPECT_EQ(names(list), (std::vector<std::string>{"e.c", "c.c", "a.c"}));
  EXPECT_EQ(list.tail()->filename(), "a.c");
  // Size 0 would sort first, but append does not sort: the entry goes behind a.c, which the sort
  // has made the new tail.
  add(list, "f.c", 0);
  EXPECT_EQ(names(list), (std::vector<std::string>{"e.c", "c.c", "a.c", "f.c"}));
  EXPECT_EQ(list.size(), 4);

  list.remove_if([](const file_entry&) { return true; });
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.tail(), nullptr);
  // Appending to a list that was emptied by removal has to set the head as well as the tail.
  add(list, "g.c");
  EXPECT_EQ(names(list), (std::vector<std::string>{"g.c"}));
  list.clear();
  EXPECT_EQ(list.size(), 0);
  EXPECT_EQ(list.begin(), list.end());
}

TEST(FileList, NamesAreSplitAndKeptByTheStore) {
  FileList list;
  const std::string long_name(300000, 'x');  // larger than one block of the store
  add(list, "README");
  add(list, long_name + ".Lnk");
  add(list, "archive.tar.gz");
  const auto v = names(list);
  EXPECT_EQ(v[1], long_name + ".Lnk");
  const file_entry* e = list.head();
  // No dot, no extension. Below, .Lnk marks a shortcut whatever its case, and in archive.tar.gz
  // only the last dot splits the name.
  EXPECT_EQ(e->ext_len, 0);
  e = e->next;
  EXPECT_EQ(e->ext(), ".Lnk");
  EXPECT_EQ(e->is_shortcut, 1);
  e = e->next;
  EXPECT_EQ(e->base_name(), "archive.tar");
  EXPECT_EQ(e->ext(), ".gz");
}

// Short names live in the record, longer ones in the store: either way
// the name, its parts and its C string agree, also in a copy of the
// record, and the two kinds sort among each other by name.
TEST(FileList, NamesInTheRecordAndInTheStoreReadAlike) {
  FileList list;
  // The lengths sit on both sides of the limit: the b name and the first c name have kInlineName -
  // 1 characters, the second c name and the d name exactly kInlineName.
  const std::string names_in[] = {"",
                                  "a",
                                  "x.lnk",
                                  std::string(kInlineName - 2, 'b') + ".",
                                  std::string(kInlineName - 5, 'c') + ".dat",
                                  std::string(kInlineName - 4, 'c') + ".dat",
                                  std::string(kInlineName, 'd'),
                                  "long-name-of-the-store.Lnk"};
  std::vector<file_entry> copies;
  for (const std::string& n : names_in) {
    add(list, n);
    const file_entry& e = *list.tail();
    const size_t dot = n.rfind('.');
    // An extension counts only if it has at most eight characters with its dot; otherwise the
    // whole name is the base and the extension is empty. A closing dot alone is an extension of
    // one character.
    const size_t base = dot != std::string::npos && n.size() - dot <= 8 ? dot : n.size();
    EXPECT_EQ(e.filename(), n);
    EXPECT_EQ(std::string(e.c_name()), n) << "NUL-ended";
    EXPECT_EQ(e.base_name(), n.substr(0, base)) << n;
    EXPECT_EQ(e.ext(), n.substr(base)) << n;
    // The vector moves its records as it grows, so a short name must travel inside the record and
    // not be reached through a pointer to the old one.
    copies.push_back(e);
  }
  for (size_t i = 0; i < copies.size(); ++i) EXPECT_EQ(copies[i].filename(), names_in[i]) << "a copy keeps its name";
  EXPECT_EQ(list.tail()->is_shortcut, 1);
  list.sort([](const file_entry* a, const file_entry* b) { return a->filename().compare(b->filename()); });
  std::vector<std::string> sorted(std::begin(names_in), std::end(names_in));
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(names(list), sorted);
}

// The merge sort is one template for every singly linked node: checked
// against std::stable_sort on a node type of its own, both directions.
struct Node {
  int key = 0;
  int seq = 0;
  Node* next = nullptr;
};
// Subtraction is enough here because the keys lie between 0 and 6 and cannot overflow.
struct ByKey {
  int operator()(const Node* a, const Node* b) const { return a->key - b->key; }
};

TEST(ListSort, MatchesStableSortOnAnyNodeType) {
  // A fixed seed gives the same keys on each run. With only seven different keys, 600 nodes hold
  // many equal ones, which is what puts stability to the test.
  std::mt19937 rng(7);
  for (int n : {0, 1, 2, 3, 17, 600}) {
    std::vector<Node> nodes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) nodes[static_cast<size_t>(i)] = Node{static_cast<int>(rng() % 7), i, nullptr};
    for (bool reversed : {false, true}) {
      // Linked afresh for both directions, since the sort before has changed the next pointers;
      // the nodes themselves never move within the vector.
      for (size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i].next = &nodes[i + 1];
      if (!nodes.empty()) nodes.back().next = nullptr;
      Node* head = nodes.empty() ? nullptr : &nodes[0];
      head = reversed ? stable_sort_list(head, Reversed<ByKey>{ByKey{}}) : stable_sort_list(head, ByKey{});
      std::vector<std::pair<int, int>> got;
      for (Node* x = head; x != nullptr; x = x->next) got.emplace_back(x->key, x->seq);
      std::vector<std::pair<int, int>> want;
      for (const Node& x : nodes) want.emplace_back(x.key, x.seq);
      std::sort(want.begin(), want.end(), [](auto a, auto b) { return a.second < b.second; });
      // Reversed turns the order of the keys but not that of equal ones: keys 3, 5, 3 at positions
      // 0, 1, 2 come out as positions 1, 0, 2. Reversing a finished ascending list would give 1,
      // 2, 0.
      std::stable_sort(want.begin(), want.end(),
                       [&](auto a, auto b) { return reversed ? a.first > b.first : a.first < b.first; });
      EXPECT_EQ(got, want) << n << (reversed ? " reversed" : "");
    }
  }
}

}  // namespace
}  // namespace kova
