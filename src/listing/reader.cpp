#include "listing/reader.h"

#include "config/color_rules.h"
#include "console/output.h"
#include "control/filespecs.h"
#include "control/settings.h"
#include "diag/trace.h"
#include "listing/file_list.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "util/wildcard.h"

namespace kova {

namespace {

using platform::FindData;

// A batch listing that shows every entry by name needs no status call per
// entry; everything else reads sizes, times and the read-only bit.
platform::FindDetail detail_needed() {
  const bool names_only = settings.batch != 0 && settings.show_all != 0 && settings.sort != 2 && settings.sort != 3;
  return names_only ? platform::FindDetail::kNamesAndTypes : platform::FindDetail::kFull;
}

bool accept(const FindData& d) {
  const uint32_t a = d.attributes;
  if (settings.show_all == 0 && (a & (platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem)) != 0) {
    return false;
  }
  if ((a & platform::kAttrVolume) != 0) return false;
  if ((a & platform::kAttrDirectory) != 0) {
    if (settings.list_mode == 2) return false;
    if (d.name == "." || d.name == "..") return false;
  }
  return true;
}

}  // namespace

void assign_ext_color(file_entry& e) {
  const std::string ext(e.ext());
  for (uint32_t i = 0; i < ext_rule_count; ++i) {
    if (wildcard_match(ext.c_str(), ext_color_rules[i].pattern) == 1) {
      e.ext_color = ext_color_rules[i].color;
      return;
    }
  }
  e.ext_color = settings.colordefalt;
}

void read_files(uint32_t index) {
  const std::string& filespec = filespec_list[index];
  platform::FindStart start = platform::fs().find_first(filespec, detail_needed());
  if (start.convert_failed) {
    trace("%s: a2u failed: %u\n", filespec.c_str(), start.error);
    return;
  }
  if (!start.search) return;

  FindData d;
  while (start.search->next(d)) {
    if (!accept(d)) continue;
    ++file_count;
    file_entry* e = new_entry();
    e->attrib = static_cast<uint16_t>(d.attributes & 0xFFFF);
    e->ftime = settings.fdate_option == 1 ? d.access_time : settings.fdate_option == 2 ? d.creation_time : d.write_time;
    e->fsize = d.size;
    e->name_width = d.name_width;
    if (d.wide_first) {
      // The console shows such names only in UTF-8.
      platform::console().set_output_code_page(65001);
      set_utf8_output();
    }
    e->name = store_name(d.name);
    e->name_len = static_cast<uint32_t>(d.name.size());
    split_name(*e);
    if (settings.color != 0) assign_ext_color(*e);
    e->is_dir = static_cast<uint8_t>(e->attrib & platform::kAttrDirectory);
    append_entry(e);
  }
}

}  // namespace kova
