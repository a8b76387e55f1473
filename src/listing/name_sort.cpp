#include "listing/name_sort.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "util/ascii.h"
#include "util/parallel_for.h"
#include "util/thread_pool.h"

namespace kova {

namespace {

// Below this many records a comparison sort is quicker than a radix pass.
constexpr ptrdiff_t kSmall = 32;
// The most values of a digit in a pass in place, and about how many
// records each bucket should get: a digit with more buckets than that
// costs more to count and lay out than it saves.
constexpr size_t kMaxDigit = 1 << 12;
constexpr size_t kPerBucket = 2;
// The largest part sorted by copying it to a worker's scratch room (and
// so the most room a worker keeps): 1 MB of records.
constexpr ptrdiff_t kScratchMax = 1 << 16;

size_t digit_limit(ptrdiff_t n) {
  const size_t want = static_cast<size_t>(n) / kPerBucket;
  return want < 16 ? 16 : want > kMaxDigit ? kMaxDigit : want;
}

// The reference orders the records in list order: the place of a name in
// the store rises along the list, and leads the reference.
template <int W>
struct Order {
  const NameStore* store;
  const KeyCodes* codes;
  bool reversed;
  size_t depth;  // the last key word holds the name's bytes from here

  // Names whose keys tie compare on from the bytes after the key.
  int tail_compare(const NameRecord<W>& a, const NameRecord<W>& b) const {
    const std::string_view na = name_view(*store, a.ref);
    const std::string_view nb = name_view(*store, b.ref);
    const size_t from = depth + 8;
    return icompare(na.substr(std::min(from, na.size())), nb.substr(std::min(from, nb.size())));
  }

  bool operator()(const NameRecord<W>& a, const NameRecord<W>& b) const {
    for (int w = 0; w < W; ++w) {
      if (a.key[w] != b.key[w]) return reversed ? b.key[w] < a.key[w] : a.key[w] < b.key[w];
    }
    const int t = tail_compare(a, b);
    if (t != 0) return reversed ? t > 0 : t < 0;
    return a.ref < b.ref;
  }
};

// The name's folded bytes from depth on, as a key word.
uint64_t key_at(std::string_view name, size_t depth) {
  return depth < name.size() ? folded_prefix(name.substr(depth)) : 0;
}

template <int W>
void radix(NameRecord<W>* first, NameRecord<W>* last, int from, Order<W> order);

// Every key byte of [first, last) is alike: the names that go on past
// the last key word take their next 8 bytes into it (and the values found
// there number them); names that all end within it fold alike and keep
// list order.
template <int W>
void past_key(NameRecord<W>* first, NameRecord<W>* last, Order<W> order) {
  const size_t next = order.depth + 8;
  bool longer = false;
  std::vector<uint8_t> seen(8 * 256);
  for (NameRecord<W>* r = first; r != last; ++r) {
    const std::string_view n = name_view(*order.store, r->ref);
    if (n.size() > next) longer = true;
    const uint64_t k = key_at(n, next);
    r->key[W - 1] = k;
    for (int b = 0; b < 8; ++b) seen[static_cast<size_t>(b) * 256 + ((k >> (56 - 8 * b)) & 0xFF)] = 1;
  }
  if (!longer) {
    std::sort(first, last, [](const NameRecord<W>& a, const NameRecord<W>& b) { return a.ref < b.ref; });
    return;
  }
  auto codes = std::make_unique<KeyCodes>(*order.codes);
  for (int b = 0; b < 8; ++b) codes->set_position(8 * (W - 1) + b, &seen[static_cast<size_t>(b) * 256]);
  order.codes = codes.get();
  order.depth = next;
  radix(first, last, 8 * (W - 1), order);
}

// Puts [first, last) in order of the key bytes from position from on, in
// place, one digit a level (the records of one bucket swapped into it by
// cycles, as an American flag sort does). A digit that all records share
// costs a count and no move.
// A worker's room for the parts it sorts by copying: records and digits.
template <int W>
struct Scratch {
  std::vector<NameRecord<W>> records;
  std::vector<uint16_t> digits;
};

template <int W>
Scratch<W>& scratch() {
  thread_local Scratch<W> s;
  return s;
}

// Puts [first, last) in order of the key bytes from position from on, one
// digit a level. A part that fits the worker's scratch room is copied
// there and back in bucket order, its digits counted once; a larger one is
// ordered in place (the records of one bucket swapped into it by cycles,
// as an American flag sort does). A digit that all records share costs a
// count and no move.
template <int W>
void radix(NameRecord<W>* first, NameRecord<W>* last, int from, Order<W> order) {
  const KeyCodes& codes = *order.codes;
  std::vector<size_t> count;
  Digit digit;
  const ptrdiff_t n = last - first;
  const bool copied = n <= kScratchMax;
  Scratch<W>& room = scratch<W>();
  for (;;) {
    if (n < kSmall) {
      std::sort(first, last, order);
      return;
    }
    digit = Digit::choose(codes, from, digit_limit(n));
    if (digit.from >= 8 * W) {
      past_key(first, last, order);
      return;
    }
    count.assign(digit.buckets, 0);
    if (copied) {
      room.digits.resize(static_cast<size_t>(n));
      uint16_t* dig = room.digits.data();
      for (ptrdiff_t i = 0; i < n; ++i) {
        const auto d = static_cast<uint16_t>(digit.of(codes, first[i].key));
        dig[i] = d;
        ++count[d];
      }
      if (count[dig[0]] != static_cast<size_t>(n)) break;
    } else {
      for (const NameRecord<W>* p = first; p != last; ++p) ++count[digit.of(codes, p->key)];
      if (count[digit.of(codes, first->key)] != static_cast<size_t>(n)) break;
    }
    from = digit.to;
  }
  // Bucket d starts at begin[d]; a reversed order lays them out from the
  // highest digit down.
  const size_t buckets = digit.buckets;
  std::vector<size_t> bounds(2 * buckets);
  size_t* const begin = bounds.data();
  size_t* const fill = begin + buckets;
  size_t at = 0;
  for (size_t i = 0; i < buckets; ++i) {
    const size_t d = order.reversed ? buckets - 1 - i : i;
    begin[d] = at;
    fill[d] = at;
    at += count[d];
  }
  if (copied) {
    room.records.assign(first, last);
    const uint16_t* dig = room.digits.data();
    const NameRecord<W>* src = room.records.data();
    for (ptrdiff_t i = 0; i < n; ++i) first[fill[dig[i]]++] = src[i];
  } else {
    for (size_t d = 0; d < buckets; ++d) {
      const size_t end = begin[d] + count[d];
      while (fill[d] < end) {
        NameRecord<W> moving = first[fill[d]];
        size_t home = digit.of(codes, moving.key);
        while (home != d) {
          std::swap(moving, first[fill[home]++]);
          home = digit.of(codes, moving.key);
        }
        first[fill[d]++] = moving;
      }
    }
  }
  for (size_t d = 0; d < buckets; ++d) {
    if (count[d] > 1) radix(first + begin[d], first + begin[d] + count[d], digit.to, order);
  }
}

}  // namespace

KeyCodes::KeyCodes(const std::vector<uint8_t>& seen, int key_positions) : positions(key_positions) {
  for (int p = 0; p < positions; ++p) set_position(p, &seen[static_cast<size_t>(p) * 256]);
}

void KeyCodes::set_position(int p, const uint8_t* seen) {
  uint32_t n = 0;
  for (unsigned b = 0; b < 256; ++b) {
    code[p][b] = static_cast<uint16_t>(n);
    if (seen[b] != 0) ++n;
  }
  values[p] = n;
}

Digit Digit::choose(const KeyCodes& codes, int from, size_t limit) {
  Digit d;
  int p = from;
  while (p < codes.positions && codes.values[p] < 2) ++p;
  d.from = p;
  d.to = p;
  if (p == codes.positions) return d;
  // One position has at most 256 values: the first that differs is
  // always part of the digit, whatever the limit.
  d.buckets = codes.values[p];
  for (d.to = p + 1; d.to < codes.positions; ++d.to) {
    const uint32_t v = codes.values[d.to] < 2 ? 1 : codes.values[d.to];
    if (d.buckets * v > limit) break;
    d.buckets *= v;
  }
  return d;
}

template <int W>
void sort_name_buckets(NameRecord<W>* base, const std::vector<std::pair<size_t, size_t>>& ranges, int from,
                       bool reversed, const KeyCodes& codes, const NameStore& store, ThreadPool* pool) {
  const Order<W> order{&store, &codes, reversed, 0};
  const auto body = [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) radix(base + ranges[i].first, base + ranges[i].second, from, order);
  };
  if (pool == nullptr) {
    body(0, ranges.size());
    return;
  }
  parallel_for(*pool, ranges.size(), 64, body);
}

template <int W>
void sort_name_records(NameRecord<W>* first, NameRecord<W>* last, bool reversed, const KeyCodes& codes,
                       const NameStore& store) {
  if (last - first > 1) radix(first, last, 0, Order<W>{&store, &codes, reversed, 0});
}

template void sort_name_records<1>(NameRecord<1>*, NameRecord<1>*, bool, const KeyCodes&, const NameStore&);
template void sort_name_records<2>(NameRecord<2>*, NameRecord<2>*, bool, const KeyCodes&, const NameStore&);
template void sort_name_buckets<1>(NameRecord<1>*, const std::vector<std::pair<size_t, size_t>>&, int, bool,
                                   const KeyCodes&, const NameStore&, ThreadPool*);
template void sort_name_buckets<2>(NameRecord<2>*, const std::vector<std::pair<size_t, size_t>>&, int, bool,
                                   const KeyCodes&, const NameStore&, ThreadPool*);

}  // namespace kova
