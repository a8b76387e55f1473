#include "listing/targets.h"

#include "console/output.h"
#include "diag/trace.h"
#include "listing/cell_format.h"
#include "listing/cells.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace kova {

namespace {

// Blanks under the size field of the one-column cell and the arrow under
// its attributes.
void begin_target_line(const Output& out, const Settings& s) {
  out.new_line();
  out.put_repeat(s.colorsize, ' ', kOneColumnCell.size_width);
  out.put_text(s.colorattr, "=====> ");
}

// A target is text from outside like a name: shown with control
// characters made safe.
void put_target(const Output& out, uint8_t color, std::string_view text) {
  out.put_field(color, text, out.text_width(text));
}

void print_reparse_line(const Output& out, const file_entry& e, const Settings& s, const platform::EntryPath& entry) {
  begin_target_line(out, s);
  const auto final = platform::links().final_path(entry);
  if (!final) {
    out.put_text(e.ext_color, "cannot create file ");
  } else if (final->empty()) {
    out.put_text(e.ext_color, "dest file size is 0 ");
  } else {
    put_target(out, e.ext_color, *final);
    out.put_text(e.ext_color, " ");
  }
}

// No line at all, not even its line break, when the shortcut cannot be
// read. Its path goes to the debug output first, as the listing names it.
void print_shortcut_line(const Output& out, const file_entry& e, const Settings& s, std::string_view dir,
                         const platform::EntryPath& entry) {
  std::string shown(dir);
  shown += platform::fs().separator();
  shown += e.filename();
  trace("[%s]\n", shown.c_str());
  const auto target = platform::links().read_shortcut(entry);
  if (!target) return;
  begin_target_line(out, s);
  put_target(out, e.ext_color, shortcut_text(*target));
}

}  // namespace

std::string shortcut_text(const platform::ShortcutTarget& target) {
  const std::string& args = target.arguments;
  if (args.compare(0, 3, "/e,") != 0) return target.path;
  std::string rest = args.substr(3);
  if (rest.empty() || rest.front() != '"') return rest;
  rest.erase(0, 1);
  const size_t close = rest.rfind('"');
  if (close != std::string::npos) rest.resize(close);
  return rest;
}

void print_target_lines(const Output& out, const file_entry& e, const Settings& settings, std::string_view dir,
                        std::string_view open_name) {
  if (!has_target_lines(e)) return;
  const platform::EntryPath entry{dir, open_name};
  if ((e.attrib & platform::kAttrReparse) != 0) print_reparse_line(out, e, settings, entry);
  if (e.is_shortcut != 0) print_shortcut_line(out, e, settings, dir, entry);
}

}  // namespace kova
