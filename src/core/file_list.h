// Directory entries as file records and the list a listing works on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "util/list_sort.h"

namespace kova {

// One cache line per record: the sort touches little else. A name of up
// to kInlineName - 1 bytes is held in the record itself, so the render and
// the sort's ties, which reach the records out of the order they were made
// in, find it there and not in a separate store: one cache miss an entry,
// not two.
inline constexpr size_t kInlineName = 16;

struct alignas(64) file_entry {
  uint16_t attrib = 0;
  // Screen columns: UTF-16 code units as read; terminal columns on UTF-8
  // output. No name a file system gives comes near 65,535 (set_width).
  uint16_t name_width = 0;
  // The record's place in the order the list made its records (at_slot).
  uint32_t slot = 0;
  uint64_t ftime = 0;  // the one file time this listing shows and sorts by
  uint64_t fsize = 0;
  // The base name is the name's first name_len - ext_len bytes; the
  // extension (with its dot, at most 8 characters) is the rest.
  uint32_t name_len = 0;
  uint8_t ext_len = 0;
  uint8_t ext_color = 0;
  uint8_t is_dir = 0;
  uint8_t is_shortcut = 0;
  file_entry* next = nullptr;
  // The first 8 bytes of the name with A-Z folded, big-endian, zero-padded:
  // the name order decided without reaching the name itself (split_name).
  uint64_t name_key = 0;
  // The name in its output encoding, NUL-ended: in the record when short,
  // else in the list's name store (FileList::new_named_entry sets it).
  union {
    const char* stored;
    char held[kInlineName];
  } name_bytes{};

  const char* c_name() const { return name_len < kInlineName ? name_bytes.held : name_bytes.stored; }
  std::string_view filename() const { return {c_name(), name_len}; }
  std::string_view base_name() const { return {c_name(), name_len - ext_len}; }
  void set_width(uint32_t columns) { name_width = static_cast<uint16_t>(columns < UINT16_MAX ? columns : UINT16_MAX); }
  std::string_view ext() const { return {c_name() + name_len - ext_len, ext_len}; }
};
static_assert(sizeof(file_entry) == 64 && alignof(file_entry) == 64, "a record fills one cache line");

// Splits name into base name and extension: the part from the last dot,
// when it is at most 8 characters long, is the extension. Sets name_key.
void split_name(file_entry& e);

// The entries of one directory group, in list order. Records and names come
// from pools that live as long as the list, so a million entries cost two
// allocations per few thousand; head, tail and count are kept here and
// nowhere else.
class FileList {
 public:
  FileList() = default;
  FileList(const FileList&) = delete;
  FileList& operator=(const FileList&) = delete;
  FileList(FileList&&) = default;
  FileList& operator=(FileList&&) = default;

  // A fresh record (not yet in the list) and a copy of a name in the store.
  file_entry* new_entry();
  const char* store_name(std::string_view name);
  // Makes a record with the name copied (into the record when it is short)
  // and split, ready to fill and append.
  file_entry* new_named_entry(std::string_view name);
  void append(file_entry* e);

  // The name that opens an entry where it is not the name the listing
  // shows (a Windows name kept in the ANSI code page has lost characters):
  // kept for the few entries that are opened again, links and shortcuts.
  void set_open_name(const file_entry* e, std::string_view name);
  std::string_view open_name(const file_entry& e) const;

  // Drops every entry for which pred is true; their memory goes back with
  // the pools.
  template <typename Pred>
  void remove_if(Pred pred);
  // One stable pass of the merge sort over the whole list.
  template <typename Cmp>
  void sort(const Cmp& cmp);
  // The same records in a new order whose tail is known: nothing to walk.
  void relink(Chain<file_entry> same_records);

  // The order of the chain as the slots of its records, given by a sort
  // that has them at hand; any later change of the chain drops it. A walk
  // with an order knows the records ahead and asks the memory for them
  // early: following the chain of a sorted list waits for each record in
  // turn, a cache miss an entry once the list outgrows the cache.
  void set_order(std::vector<uint32_t> slots) { order_ = std::move(slots); }
  // That order, or empty when the list keeps none.
  const std::vector<uint32_t>& order() const { return order_; }

  // Releases every entry: the start of each directory group.
  void clear();

  // The record made slot-th (file_entry::slot): a 32-bit name for a
  // record, in the order of making.
  file_entry* at_slot(uint32_t slot) const { return &entries_[slot / kEntriesPerBlock][slot % kEntriesPerBlock]; }

  file_entry* head() const { return head_; }
  file_entry* tail() const { return tail_; }
  int32_t size() const { return count_; }
  bool empty() const { return head_ == nullptr; }

  class iterator {
   public:
    explicit iterator(file_entry* e) : e_(e) {}
    iterator(const FileList& list, const uint32_t* at, const uint32_t* end)
        : e_(at != end ? list.at_slot(*at) : nullptr), list_(&list), at_(at), end_(end) {}
    file_entry& operator*() const { return *e_; }
    file_entry* operator->() const { return e_; }
    iterator& operator++() {
      if (at_ == nullptr) {
        e_ = e_->next;
        return *this;
      }
      if (++at_ == end_) {
        e_ = nullptr;
        return *this;
      }
      // The record a few steps on, and the name of one half as far (its
      // record was asked for earlier): both are in the cache when needed.
      if (end_ - at_ > kAhead) __builtin_prefetch(list_->at_slot(at_[kAhead]));
      if (end_ - at_ > kAhead / 2) __builtin_prefetch(list_->at_slot(at_[kAhead / 2])->c_name());
      e_ = list_->at_slot(*at_);
      return *this;
    }
    bool operator==(const iterator& o) const { return e_ == o.e_; }

   private:
    static constexpr ptrdiff_t kAhead = 16;
    file_entry* e_;
    const FileList* list_ = nullptr;
    const uint32_t* at_ = nullptr;
    const uint32_t* end_ = nullptr;
  };
  iterator begin() const {
    if (order_.empty()) return iterator(head_);
    return iterator(*this, order_.data(), order_.data() + order_.size());
  }
  iterator end() const { return iterator(nullptr); }

 private:
  std::vector<std::unique_ptr<file_entry[]>> entries_;
  size_t used_in_last_ = kEntriesPerBlock;
  std::vector<std::unique_ptr<char[]>> names_;
  size_t name_free_ = 0;
  char* name_at_ = nullptr;

  std::unordered_map<const file_entry*, std::string_view> open_names_;

  file_entry* head_ = nullptr;
  file_entry* tail_ = nullptr;
  int32_t count_ = 0;
  std::vector<uint32_t> order_;  // empty, or the chain's records by slot

  static constexpr size_t kEntriesPerBlock = 4096;
  static constexpr size_t kNameBlock = 256 * 1024;
};

template <typename Pred>
void FileList::remove_if(Pred pred) {
  order_.clear();
  file_entry** link = &head_;
  tail_ = nullptr;
  while (*link != nullptr) {
    file_entry* e = *link;
    if (pred(static_cast<const file_entry&>(*e))) {
      *link = e->next;
      --count_;
    } else {
      tail_ = e;
      link = &e->next;
    }
  }
}

template <typename Cmp>
void FileList::sort(const Cmp& cmp) {
  relink(stable_sort_chain(head_, cmp, static_cast<size_t>(count_)));
}

}  // namespace kova
