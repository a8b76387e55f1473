/*
 * Makes file records and links them into a chain. Records and names are carved from blocks the
 * list owns, so their addresses hold while it grows, until it is cleared or destroyed. A new
 * record stays outside the chain until append links it. Changes to the chain drop the slot order,
 * which would no longer match.
 */
#include "core/file_list.h"

#include <cstring>

#include "util/ascii.h"

namespace kova {

void split_name(file_entry& e) {
  const std::string_view n = e.filename();
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) {
    const char c = i < n.size() ? n[i] : '\0';
    // "Ab" gives 0x6162000000000000, so comparing keys as integers compares the folded bytes in
    // order.
    key = (key << 8) | ascii_lower_byte(c);
  }
  e.name_key = key;
  const size_t dot = n.rfind('.');
  e.ext_len = 0;
  e.is_shortcut = 0;
  // The dot counts: "a.html" gets ext_len 5, while ".gitignore", 10 characters from its dot, gets
  // 0.
  if (dot != std::string_view::npos && n.size() - dot <= 8) {
    e.ext_len = static_cast<uint8_t>(n.size() - dot);
    if (iequals(e.ext(), ".lnk")) e.is_shortcut = 1;
  }
}

file_entry* FileList::new_entry() {
  if (used_in_last_ == kEntriesPerBlock) {
    entries_.push_back(std::make_unique<file_entry[]>(kEntriesPerBlock));
    used_in_last_ = 0;
  }
  // The block was made with every record in its initial state, and no
  // record is handed out twice.
  file_entry* e = &entries_.back()[used_in_last_];
  // Block index times 4096 plus place: the second block's first record is slot 4096, as at_slot
  // expects.
  e->slot = static_cast<uint32_t>((entries_.size() - 1) * kEntriesPerBlock + used_in_last_);
  ++used_in_last_;
  return e;
}

const char* FileList::store_name(std::string_view name) {
  const size_t need = name.size() + 1;
  if (need > name_free_) {
    // A longer name gets a block of its own size; what was left of the previous block stays
    // unused.
    const size_t size = need > kNameBlock ? need : kNameBlock;
    // Every byte is written before it is read: no need to clear the block.
    names_.push_back(std::make_unique_for_overwrite<char[]>(size));
    name_at_ = names_.back().get();
    name_free_ = size;
  }
  char* at = name_at_;
  std::memcpy(at, name.data(), name.size());
  at[name.size()] = '\0';
  name_at_ += need;
  name_free_ -= need;
  return at;
}

file_entry* FileList::new_named_entry(std::string_view name) {
  file_entry* e = new_entry();
  e->name_len = static_cast<uint32_t>(name.size());
  // c_name() repeats this test on name_len, so both must agree before split_name reads the name.
  if (name.size() < kInlineName) {
    std::memcpy(e->name_bytes.held, name.data(), name.size());
    e->name_bytes.held[name.size()] = '\0';
  } else {
    e->name_bytes.stored = store_name(name);
  }
  split_name(*e);
  return e;
}

void FileList::set_open_name(const file_entry* e, std::string_view name) {
  const char* stored = store_name(name);
  open_names_[e] = std::string_view(stored, name.size());
}

std::string_view FileList::open_name(const file_entry& e) const {
  auto it = open_names_.find(&e);
  return it != open_names_.end() ? it->second : e.filename();
}

void FileList::append(file_entry* e) {
  order_.clear();
  e->next = nullptr;
  if (head_ == nullptr) {
    head_ = e;
  } else {
    tail_->next = e;
  }
  tail_ = e;
  ++count_;
}

void FileList::relink(Chain<file_entry> same_records) {
  // count_ is left alone, so the chain must hold exactly the records it had.
  order_.clear();
  head_ = same_records.head;
  tail_ = same_records.tail;
}

void FileList::clear() { *this = FileList{}; }

}  // namespace kova
