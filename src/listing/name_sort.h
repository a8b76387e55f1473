// The order of a names-only listing: a radix sort of the compact records
// on their folded key bytes, the next bytes of the names taken into the
// key where whole keys tie, and a comparison sort for the small parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "listing/name_list.h"

namespace kova {

class ThreadPool;

// The values that occur at each key byte position (0 the most significant
// byte of the first key word), numbered in byte order: a radix digit made
// of several positions then counts only the values there are, so that a
// pass over names made of a few dozen characters sorts on two or three
// bytes at once.
struct KeyCodes {
  // seen[position * 256 + byte] is not 0 where byte occurs at position.
  KeyCodes(const std::vector<uint8_t>& seen, int positions);
  // Numbers the values seen[0..255] marks at position p afresh.
  void set_position(int p, const uint8_t* seen);
  int positions;
  uint32_t values[16] = {};
  uint16_t code[16][256] = {};
};

// The positions [from, to) read as one number in the values each has:
// its order is the order of the key bytes there.
struct Digit {
  int from = 0;
  int to = 0;
  size_t buckets = 1;

  // The widest digit from the first position at or after from whose
  // values differ, of at most limit values (at least that one position).
  static Digit choose(const KeyCodes& codes, int from, size_t limit);
  size_t of(const KeyCodes& codes, const uint64_t* key) const {
    size_t d = 0;
    for (int p = from; p < to; ++p) d = d * codes.values[p] + codes.code[p][(key[p / 8] >> (56 - 8 * (p % 8))) & 0xFF];
    return d;
  }
};

// Orders [first, last): by the key words and then the whole name, folded
// (the last key word holds the name's first 8 bytes), names that fold
// alike in list order; reversed swaps the order of keys and names, never
// that of names that fold alike. The last key word may be overwritten.
template <int W>
void sort_name_records(NameRecord<W>* first, NameRecord<W>* last, bool reversed, const KeyCodes& codes,
                       const NameStore& store);

// As sort_name_records, for each of the ranges of records (begin and end
// offsets from base) whose keys agree before position from; with a pool,
// on its workers.
template <int W>
void sort_name_buckets(NameRecord<W>* base, const std::vector<std::pair<size_t, size_t>>& ranges, int from,
                       bool reversed, const KeyCodes& codes, const NameStore& store, ThreadPool* pool);

extern template void sort_name_records<1>(NameRecord<1>*, NameRecord<1>*, bool, const KeyCodes&, const NameStore&);
extern template void sort_name_records<2>(NameRecord<2>*, NameRecord<2>*, bool, const KeyCodes&, const NameStore&);
extern template void sort_name_buckets<1>(NameRecord<1>*, const std::vector<std::pair<size_t, size_t>>&, int, bool,
                                          const KeyCodes&, const NameStore&, ThreadPool*);
extern template void sort_name_buckets<2>(NameRecord<2>*, const std::vector<std::pair<size_t, size_t>>&, int, bool,
                                          const KeyCodes&, const NameStore&, ThreadPool*);

}  // namespace kova
