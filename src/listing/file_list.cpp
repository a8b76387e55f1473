/*
 * Hands out file records and name bytes from growing blocks and links the records into one chain
 * held in globals. split_name reads name and name_len, so both must be set before it runs. Nothing
 * is freed singly: empty_file_list drops all blocks at once.
 */
#include "listing/file_list.h"

#include <cstring>

#include "listing/sort.h"

namespace kova {

file_entry* file_list_head = nullptr;
file_entry* file_list_tail = nullptr;
int32_t file_count = 0;

namespace {

constexpr size_t kEntriesPerBlock = 4096;
constexpr size_t kNameBlock = 256 * 1024;

struct Pools {
  std::vector<std::unique_ptr<file_entry[]>> entries;
  // Starts as full, so the first new_entry allocates a block before back() is used.
  size_t used_in_last = kEntriesPerBlock;
  std::vector<std::unique_ptr<char[]>> names;
  size_t name_free = 0;
  char* name_at = nullptr;
};

Pools g_pools;

}  // namespace

void split_name(file_entry& e) {
  const std::string_view n = e.filename();
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) {
    auto c = i < n.size() ? static_cast<unsigned char>(n[i]) : 0u;
    if (c >= 'A' && c <= 'Z') c += 32;
    key = (key << 8) | c;
  }
  e.name_key = key;
  const size_t dot = n.rfind('.');
  e.base_len = e.name_len;
  e.ext_len = 0;
  e.is_shortcut = 0;
  // The limit counts the dot: report.txt gives 10 - 6 = 4, so base_len is 6 and ext_len 4, while a
  // nine-byte tail stays in the base name.
  if (dot != std::string_view::npos && n.size() - dot <= 8) {
    e.base_len = static_cast<uint32_t>(dot);
    e.ext_len = static_cast<uint8_t>(n.size() - dot);
    const std::string_view ext = e.ext();
    if (compare_nocase(ext.data(), ext.size(), ".lnk", 4) == 0) e.is_shortcut = 1;
  }
}

file_entry* new_entry() {
  if (g_pools.used_in_last == kEntriesPerBlock) {
    g_pools.entries.push_back(std::make_unique<file_entry[]>(kEntriesPerBlock));
    g_pools.used_in_last = 0;
  }
  file_entry* e = &g_pools.entries.back()[g_pools.used_in_last++];
  *e = file_entry{};
  return e;
}

const char* store_name(std::string_view name) {
  const size_t need = name.size() + 1;
  // The rest of the old block is given up; a name too long for kNameBlock gets a block of its own
  // size.
  if (need > g_pools.name_free) {
    const size_t size = need > kNameBlock ? need : kNameBlock;
    g_pools.names.push_back(std::make_unique<char[]>(size));
    g_pools.name_at = g_pools.names.back().get();
    g_pools.name_free = size;
  }
  char* at = g_pools.name_at;
  std::memcpy(at, name.data(), name.size());
  at[name.size()] = '\0';
  g_pools.name_at += need;
  g_pools.name_free -= need;
  return at;
}

void append_entry(file_entry* e) {
  e->next = nullptr;
  if (file_list_head == nullptr) {
    file_list_head = e;
  } else {
    file_list_tail->next = e;
  }
  file_list_tail = e;
}

void empty_file_list() {
  // Record and name pointers handed out earlier dangle from here on, so the head and tail are
  // cleared along with the pools.
  g_pools = Pools{};
  file_list_head = nullptr;
  file_list_tail = nullptr;
  file_count = 0;
}

}  // namespace kova
