// Directory entries as file records and the one list a listing works on.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

namespace kova {

// One cache line per record: the sort touches little else.
struct alignas(64) file_entry {
  uint16_t attrib = 0;
  uint64_t ftime = 0;  // the one file time this listing shows and sorts by
  uint64_t fsize = 0;
  // The name in its output encoding, held by the list's name store. The
  // base name is its first base_len bytes; the extension (with its dot, at
  // most 8 characters) is the rest when ext_len is not 0.
  const char* name = nullptr;
  uint32_t name_len = 0;
  uint32_t base_len = 0;
  uint8_t ext_len = 0;
  uint8_t ext_color = 0;
  uint8_t is_dir = 0;
  uint8_t is_shortcut = 0;
  uint32_t name_width = 0;  // UTF-16 code units: the name's width on screen
  file_entry* next = nullptr;
  // The first 8 bytes of the name with A-Z folded, big-endian, zero-padded:
  // the name order decided without reaching the name itself (split_name).
  uint64_t name_key = 0;

  std::string_view filename() const { return {name, name_len}; }
  std::string_view base_name() const { return {name, base_len}; }
  std::string_view ext() const { return {name + name_len - ext_len, ext_len}; }
};

// Splits name into base name and extension: the part from the last dot,
// when it is at most 8 characters long, is the extension. Sets name_key.
void split_name(file_entry& e);

extern file_entry* file_list_head;
extern file_entry* file_list_tail;
extern int32_t file_count;

// Records and names come from pools that live until the list is emptied,
// so a million entries cost two allocations per few thousand.
file_entry* new_entry();
const char* store_name(std::string_view name);
void append_entry(file_entry* e);
// Releases every entry: the start of each directory group.
void empty_file_list();

}  // namespace kova
