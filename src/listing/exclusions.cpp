#include "listing/exclusions.h"

#include <cstring>
#include <string>

#include "listing/file_list.h"
#include "util/wildcard.h"

namespace kova {

char exclusion_patterns[kMaxExclusions][9];
int32_t exclusion_count = 0;

void add_exclusion(const char* pattern) {
  if (exclusion_count >= kMaxExclusions) return;
  char* slot = exclusion_patterns[exclusion_count];
  std::strncpy(slot, pattern, 8);
  slot[8] = '\0';
  ++exclusion_count;
}

void apply_exclusions() {
  for (int32_t p = 0; p < exclusion_count; ++p) {
    file_entry* prev = nullptr;
    for (file_entry* e = file_list_head; e != nullptr;) {
      file_entry* next = e->next;
      const std::string ext(e->ext());
      if (wildcard_match(ext.c_str(), exclusion_patterns[p]) == 1) {
        // The record's memory goes back with the list's pools.
        if (prev == nullptr) {
          file_list_head = next;
        } else {
          prev->next = next;
        }
        --file_count;
      } else {
        prev = e;
      }
      e = next;
    }
  }
}

void reset_exclusions() {
  std::memset(exclusion_patterns, 0, sizeof exclusion_patterns);
  exclusion_count = 0;
}

}  // namespace kova
