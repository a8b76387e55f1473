// A stable merge sort of a singly linked chain of any node type that has a
// `next` pointer. The comparator is a type, so the merge inlines it: a
// million entries mean some sixty million comparisons per pass. It returns
// a value above 0 when a goes after b; ties keep their order, so multi-key
// orders stack as passes, least significant key first.
#pragma once

#include <cstddef>

namespace kova {

namespace list_sort_detail {

template <typename Node, typename Cmp>
Node* merge(Node* a, Node* b, const Cmp& cmp) {
  Node* head = nullptr;
  Node** link = &head;
  while (a != nullptr && b != nullptr) {
    if (cmp(a, b) > 0) {
      *link = b;
      b = b->next;
    } else {
      *link = a;
      a = a->next;
    }
    link = &(*link)->next;
  }
  *link = a != nullptr ? a : b;
  return head;
}

// Sorts the first n nodes of list; rest receives what follows them. The
// halves are cut by count, ties to the first half.
template <typename Node, typename Cmp>
Node* sort_run(Node* list, size_t n, Node** rest, const Cmp& cmp) {
  if (n == 1) {
    *rest = list->next;
    list->next = nullptr;
    return list;
  }
  const size_t first = n / 2;
  Node* middle = nullptr;
  Node* a = sort_run(list, first, &middle, cmp);
  Node* b = sort_run(middle, n - first, rest, cmp);
  return merge(a, b, cmp);
}

}  // namespace list_sort_detail

// Sorts the n nodes that start at list (n as counted by the caller, or 0 to
// count them here) and returns the new head.
template <typename Node, typename Cmp>
Node* stable_sort_list(Node* list, const Cmp& cmp, size_t n = 0) {
  if (list == nullptr || list->next == nullptr) return list;
  if (n == 0) {
    for (Node* e = list; e != nullptr; e = e->next) ++n;
  }
  Node* rest = nullptr;
  return list_sort_detail::sort_run(list, n, &rest, cmp);
}

// The comparator of a pass with its arguments swapped: the reverse order,
// still stable.
template <typename Cmp>
struct Reversed {
  Cmp cmp;
  template <typename Node>
  int operator()(const Node* a, const Node* b) const {
    return cmp(b, a);
  }
};

}  // namespace kova
