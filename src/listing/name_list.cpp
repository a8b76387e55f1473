/*
 * Gathers names into a block store with one packed record each, then orders the records without
 * moving the names. NameList::add writes a record and marks its key bytes in seen_; set_dir and
 * drop amend records by index; sort copies the kept ones into a single array and frees the chunks.
 * kept_ and dirs_ must agree with the flags in the records at every step, since the sort sizes its
 * array and places the files behind the folders from them without a recount. After sort the
 * entries are reached through for_each, and nothing may be added or changed.
 */
#include "listing/name_list.h"

#include <bit>
#include <cstring>

#include "core/worker_pool.h"
#include "listing/name_sort.h"

namespace kova {

uint64_t folded_prefix(std::string_view text) {
  uint64_t x = 0;
  if (!text.empty()) std::memcpy(&x, text.data(), text.size() < 8 ? text.size() : 8);
  // All 8 bytes at once: a byte below 0x80 whose low 7 bits lie in A-Z
  // gets 0x20 added; no sum carries into the next byte.
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  const uint64_t low7 = x & ~kHigh;
  // The high bit of a sum is set from 'A' on here and from 'Z' + 1 on in past_z. For 'A', 0x41 +
  // 0x3F gives 0x80 and 0x41 + 0x25 gives 0x66, so the bit stays and, moved down by 2, is the 0x20
  // that makes 0x61. '[' sets both and is left as it is.
  const uint64_t from_a = low7 + (0x80 - 'A') * kOnes;
  const uint64_t past_z = low7 + (0x80 - 'Z' - 1) * kOnes;
  x |= (from_a & ~past_z & ~x & kHigh) >> 2;
  // The first byte the most significant.
  if constexpr (std::endian::native == std::endian::little) x = __builtin_bswap64(x);
  return x;
}

std::string_view name_extension(std::string_view name) {
  const size_t dot = name.rfind('.');
  // The 8 count the dot: ".torrent" is an extension, ".markdown" is none.
  if (dot == std::string_view::npos || name.size() - dot > 8) return {};
  return name.substr(dot);
}

uint64_t NameStore::add(std::string_view name) {
  const size_t need = name.size() + 1;
  if (need > kBlock - used_) {
    // A name longer than a block has one of its own; the place of every
    // name is its block and its offset in it.
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(need > kBlock ? need : kBlock));
    used_ = 0;
  }
  char* at = blocks_.back().get() + used_;
  std::memcpy(at, name.data(), name.size());
  at[name.size()] = '\0';
  // Block 2, offset 5 gives 2 << 20 | 5 = 2097157.
  const uint64_t place = (static_cast<uint64_t>(blocks_.size() - 1) << name_ref::kBlockBits) | used_;
  used_ += need;
  return place;
}

NameList::NameList(const NameOrder& order)
    : order_(order), stride_(order.key == SortKey::kExtension ? 3 : 2), seen_((stride_ - 1) * 8 * 256) {}

void NameList::add(std::string_view name, bool dir) {
  if (count_ % kChunk == 0) chunks_.push_back(std::make_unique_for_overwrite<uint64_t[]>(kChunk * stride_));
  uint64_t* rec = &chunks_.back()[count_ % kChunk * stride_];
  const uint64_t len = name.size() < name_ref::kLenMax ? name.size() : name_ref::kLenMax;
  rec[stride_ - 1] =
      (store_.add(name) << name_ref::kAtShift) | (len << name_ref::kLenShift) | (dir ? name_ref::kDir : 0);
  uint64_t keys[2] = {0, 0};
  if (order_.key == SortKey::kExtension) {
    keys[0] = folded_prefix(name_extension(name));
    keys[1] = folded_prefix(name);
  } else if (order_.key == SortKey::kName) {
    keys[0] = folded_prefix(name);
  }
  // The keys are marked from registers: the marks may alias any memory,
  // the record included.
  uint8_t* seen = seen_.data();
  // Each key word has its own 8 tables of 256 marks, most significant byte first. Marks are not
  // taken back by drop, so seen_ may hold values that no kept entry has.
  for (size_t w = 0; w + 1 < stride_; ++w) {
    const uint64_t k = keys[w];
    rec[w] = k;
    for (size_t b = 0; b < 8; ++b) seen[b * 256 + ((k >> (56 - 8 * b)) & 0xFF)] = 1;
    seen += 8 * 256;
  }
  ++count_;
  ++kept_;
  if (dir) ++dirs_;
}

void NameList::set_dir(size_t i, bool dir) {
  uint64_t& r = ref(i);
  if (((r & name_ref::kDir) != 0) == dir) return;
  r ^= name_ref::kDir;
  // A dropped entry has already left dirs_, so only its bit changes.
  if ((r & name_ref::kDropped) != 0) return;
  if (dir) {
    ++dirs_;
  } else {
    --dirs_;
  }
}

void NameList::drop(size_t i) {
  uint64_t& r = ref(i);
  if ((r & name_ref::kDropped) != 0) return;
  r |= name_ref::kDropped;
  --kept_;
  if ((r & name_ref::kDir) != 0) --dirs_;
}

// W is the number of key words and must be stride_ - 1, as the walk steps W + 1 words a record.
// Runs once: it empties the chunks that ref() reads.
template <int W>
void NameList::sort_as(ThreadPool* pool) {
  const NameOrder& order = order_;
  const size_t dirs = dirs_;
  const size_t total = kept_;
  auto sorted = std::make_unique_for_overwrite<NameRecord<W>[]>(total > 0 ? total : 1);
  NameRecord<W>* const first = sorted.get();
  const auto each_kept = [this](size_t c, const auto& f) {
    const uint64_t* rec = chunks_[c].get();
    for (size_t i = 0, n = in_chunk(c); i < n; ++i, rec += W + 1) {
      if ((rec[W] & name_ref::kDropped) == 0) f(rec);
    }
  };
  const auto copy = [](NameRecord<W>& out, const uint64_t* rec) {
    for (int w = 0; w < W; ++w) out.key[w] = rec[w];
    out.ref = rec[W];
  };
  // Folders first is a stable split ahead of the sort, each part then
  // sorted alone.
  const int parts = order.dir_first ? 2 : 1;
  const auto part_of = [&order](const uint64_t* rec) {
    return order.dir_first && (rec[W] & name_ref::kDir) == 0 ? 1 : 0;
  };
  if (order.key == SortKey::kNone || total < kTopDigitMin) {
    // Next free place of each part: folders from 0, files from dirs. Without dir_first all records
    // are part 0.
    size_t at[2] = {0, dirs};
    for (size_t c = 0; c < chunks_.size(); ++c) {
      each_kept(c, [&](const uint64_t* rec) { copy(first[at[part_of(rec)]++], rec); });
      chunks_[c].reset();
    }
    if (order.key != SortKey::kNone) {
      const KeyCodes codes(seen_, 8 * W);
      const size_t split = order.dir_first ? dirs : 0;
      sort_name_records(first, first + split, order.reversed, codes, store_);
      sort_name_records(first + split, first + total, order.reversed, codes, store_);
    }
  } else {
    // The first pass of the sort is the copy: each record goes straight
    // to the bucket of its top digit, and the buckets are sorted after.
    const KeyCodes codes(seen_, 8 * W);
    const Digit digit = Digit::choose(codes, 0, kTopBuckets);
    const size_t buckets = digit.buckets;
    std::vector<size_t> fill(static_cast<size_t>(parts) * buckets);
    for (size_t c = 0; c < chunks_.size(); ++c) {
      each_kept(
          c, [&](const uint64_t* rec) { ++fill[static_cast<size_t>(part_of(rec)) * buckets + digit.of(codes, rec)]; });
    }
    std::vector<std::pair<size_t, size_t>> ranges;
    size_t at = 0;
    // Turns counts into start places. Counts 2, 0, 3 give starts 0, 2, 2 and ranges 0-2 and 2-5;
    // reversed, the last bucket comes first, with ranges 0-3 and 3-5. Parts are not reversed, so
    // folders stay ahead.
    for (size_t part = 0; part < static_cast<size_t>(parts); ++part) {
      for (size_t i = 0; i < buckets; ++i) {
        const size_t d = part * buckets + (order.reversed ? buckets - 1 - i : i);
        const size_t n = fill[d];
        fill[d] = at;
        if (n > 1) ranges.emplace_back(at, at + n);
        at += n;
      }
    }
    // fill now holds write positions. This walk must pick the same records and digits as the
    // count, or buckets would overlap.
    for (size_t c = 0; c < chunks_.size(); ++c) {
      each_kept(c, [&](const uint64_t* rec) {
        copy(first[fill[static_cast<size_t>(part_of(rec)) * buckets + digit.of(codes, rec)]++], rec);
      });
      chunks_[c].reset();
    }
    sort_name_buckets(first, ranges, digit.to, order.reversed, codes, store_, pool);
  }
  chunks_.clear();
  sorted_count_ = total;
  if constexpr (W == 1) {
    sorted1_ = std::move(sorted);
  } else {
    sorted2_ = std::move(sorted);
  }
}

void NameList::sort(WorkerPool* workers, size_t pool_from) {
  // The pool serves only the bucket sort: a list below kTopDigitMin or without a key stays on this
  // thread, however low pool_from is.
  ThreadPool* pool = workers != nullptr && !workers->single() && kept_ >= pool_from ? workers->pool() : nullptr;
  if (stride_ == 3) {
    sort_as<2>(pool);
  } else {
    sort_as<1>(pool);
  }
}

}  // namespace kova
