#include "listing/reader.h"

#include <string>

#include "diag/trace.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "util/wildcard.h"

namespace kova {

namespace {

using platform::FindData;

bool accept(const FindData& d, const ReadOptions& o) {
  const uint32_t a = d.attributes;
  if (!o.show_all && (a & (platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem)) != 0) {
    return false;
  }
  if ((a & platform::kAttrVolume) != 0) return false;
  if ((a & platform::kAttrDirectory) != 0) {
    if (o.files_only) return false;
    if (d.name == "." || d.name == "..") return false;
  }
  return true;
}

}  // namespace

ReadOptions read_options(const Settings& settings, const ColorRules& rules) {
  ReadOptions o;
  // A batch listing that shows every entry by name needs no status call per
  // entry; everything else reads sizes, times and the read-only bit.
  const SortKey key = sort_key(settings);
  o.names_only = settings.batch != 0 && settings.show_all != 0 && key != SortKey::kSize && key != SortKey::kDate;
  o.show_all = settings.show_all != 0;
  o.files_only = files_only(settings);
  o.fdate_option = settings.fdate_option;
  o.assign_colors = settings.color != 0;
  o.default_color = settings.colordefalt;
  o.rules = &rules;
  return o;
}

void assign_ext_color(file_entry& e, const ColorRules& rules, uint8_t default_color) {
  const std::string_view ext = e.ext();
  for (uint32_t i = 0; i < rules.ext_rule_count; ++i) {
    if (wildcard_match(ext, rules.ext_color_rules[i].pattern) == 1) {
      e.ext_color = rules.ext_color_rules[i].color;
      return;
    }
  }
  e.ext_color = default_color;
}

ReadResult read_files(const std::string& filespec, const ReadOptions& options, FileList& list) {
  ReadResult result;
  const auto detail = options.names_only ? platform::FindDetail::kNamesAndTypes : platform::FindDetail::kFull;
  const platform::FindStart search = platform::fs().find_first(filespec, detail);
  if (!search) {
    if (platform::conversion_failed(search.error())) {
      trace("%s: a2u failed: %u\n", filespec.c_str(), platform::conversion_error(search.error()));
    }
    return result;
  }

  FindData d;
  while ((*search)->next(d)) {
    if (!accept(d, options)) continue;
    file_entry* e = list.new_named_entry(d.name);
    e->attrib = static_cast<uint16_t>(d.attributes & 0xFFFF);
    e->ftime = options.fdate_option == 1 ? d.access_time : options.fdate_option == 2 ? d.creation_time : d.write_time;
    e->fsize = d.size;
    e->name_width = d.name_width;
    if (d.wide_first) result.wide_names = true;
    if (options.assign_colors && options.rules != nullptr) assign_ext_color(*e, *options.rules, options.default_color);
    e->is_dir = static_cast<uint8_t>(e->attrib & platform::kAttrDirectory);
    if (!d.open_name.empty()) list.set_open_name(e, d.open_name);
    list.append(e);
  }
  return result;
}

}  // namespace kova
