// A stable merge sort of a singly linked chain of any node type that has a
// `next` pointer. The comparator is a type, so the merge inlines it: a
// million entries mean some sixty million comparisons per pass. It returns
// a value above 0 when a goes after b; ties keep their order, so multi-key
// orders stack as passes, least significant key first.
#pragma once

#include <cstddef>

namespace kova {

// A sorted chain with its last node: the caller that needs the tail must
// not walk a million nodes in sorted order (each a cache miss) to find it.
template <typename Node>
struct Chain {
  Node* head = nullptr;
  Node* tail = nullptr;
};

namespace list_sort_detail {

template <typename Node, typename Cmp>
Chain<Node> merge(Chain<Node> a, Chain<Node> b, const Cmp& cmp) {
  Node* head = nullptr;
  Node** link = &head;
  Node* x = a.head;
  Node* y = b.head;
  while (x != nullptr && y != nullptr) {
    if (cmp(x, y) > 0) {
      *link = y;
      y = y->next;
    } else {
      *link = x;
      x = x->next;
    }
    link = &(*link)->next;
  }
  // The rest of one run ends where that run ended.
  if (x != nullptr) {
    *link = x;
    return {head, a.tail};
  }
  *link = y;
  return {head, b.tail};
}

// Sorts the first n nodes of list; rest receives what follows them. The
// halves are cut by count, ties to the first half.
template <typename Node, typename Cmp>
Chain<Node> sort_run(Node* list, size_t n, Node** rest, const Cmp& cmp) {
  if (n == 1) {
    *rest = list->next;
    list->next = nullptr;
    return {list, list};
  }
  const size_t first = n / 2;
  Node* middle = nullptr;
  const Chain<Node> a = sort_run(list, first, &middle, cmp);
  const Chain<Node> b = sort_run(middle, n - first, rest, cmp);
  return merge(a, b, cmp);
}

}  // namespace list_sort_detail

// Sorts the n nodes that start at list (n as counted by the caller, or 0 to
// count them here) and returns the new head and tail.
template <typename Node, typename Cmp>
Chain<Node> stable_sort_chain(Node* list, const Cmp& cmp, size_t n = 0) {
  if (list == nullptr) return {};
  if (n == 0) {
    for (Node* e = list; e != nullptr; e = e->next) ++n;
  }
  Node* rest = nullptr;
  return list_sort_detail::sort_run(list, n, &rest, cmp);
}

// The same when only the head is wanted.
template <typename Node, typename Cmp>
Node* stable_sort_list(Node* list, const Cmp& cmp, size_t n = 0) {
  return stable_sort_chain(list, cmp, n).head;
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
