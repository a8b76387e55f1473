#include "control/driver.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/color_rules.h"
#include "config/config_file.h"
#include "console/driver.h"
#include "console/no_color.h"
#include "console/output.h"
#include "control/exit.h"
#include "control/filespecs.h"
#include "control/options.h"
#include "control/screens.h"
#include "control/settings.h"
#include "drives/drive_summary.h"
#include "drives/volume.h"
#include "listing/display.h"
#include "listing/exclusions.h"
#include "listing/file_list.h"
#include "listing/reader.h"
#include "listing/sort.h"
#include "platform/diagnostics.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "tree/tree.h"
#include "util/wildcard.h"

namespace kova {

uint32_t group_first = 0;
uint32_t group_last = 0;
std::string spec_dir;
uint32_t spec_dir_len = 0;
std::string exe_ini_path;
std::string ini_write_path;

namespace {

constexpr const char* kTitle = " KOVA.EXE, Version 2.62 ";

std::string dir_part(const std::string& filespec) {
  const size_t cut = filespec.rfind(platform::fs().separator());
  return cut == std::string::npos ? filespec : filespec.substr(0, cut + 1);
}

// Name part and extension part of a pattern, split at its last dot.
void split_pattern(const std::string& pattern, std::string& name, std::string& ext) {
  const size_t dot = pattern.rfind('.');
  if (dot == std::string::npos) {
    name = pattern;
    ext.clear();
  } else {
    name = pattern.substr(0, dot);
    ext = pattern.substr(dot + 1);
  }
}

bool duplicate_specs(const std::string& a, const std::string& b) {
  std::string an, ae, bn, be;
  split_pattern(a.substr(spec_dir_len), an, ae);
  split_pattern(b.substr(spec_dir_len), bn, be);
  return wildcard_match(an.c_str(), bn.c_str()) == 1 && wildcard_match(ae.c_str(), be.c_str()) == 1;
}

void drop_duplicates() {
  for (uint32_t a = group_first; a < group_last; ++a) {
    for (uint32_t b = a + 1; b <= group_last;) {
      if (duplicate_specs(filespec_list[a], filespec_list[b])) {
        filespec_list.erase(filespec_list.begin() + b);
        --filespec_count;
        --group_last;
      } else {
        ++b;
      }
    }
  }
}

// Where the configuration file is looked for after the current directory,
// and the name of the environment variable with default options.
std::string locate_program(const char* program_name) {
  const std::string prog = program_name != nullptr ? program_name : "";
  const char sep = platform::fs().separator();
  const std::string user_dir = platform::process().user_config_dir();
  std::string var;
  std::string exe_dir;
  const size_t cut = prog.rfind(sep);
  if (cut != std::string::npos) {
    exe_dir = prog.substr(0, cut + 1);
    var = "kova";
  } else {
    if (auto found = platform::fs().search_executable(prog)) {
      const size_t c = found->rfind(sep);
      if (c != std::string::npos) exe_dir = found->substr(0, c + 1);
    }
    var = prog;
  }
  if (!user_dir.empty()) {
    // Installed programs live in folders their users cannot write: the
    // user's configuration folder takes the place of the executable's.
    exe_ini_path = user_dir + sep + "kova.ini";
  } else if (!exe_dir.empty()) {
    exe_ini_path = exe_dir + "kova.ini";
  }
  return var;
}

void read_configuration() {
  const std::string here = std::string(".") + platform::fs().separator() + "kova.ini";
  if (read_config(here) == 0) return;
  if (!exe_ini_path.empty()) {
    if (read_config(exe_ini_path) == 0) return;
    ini_write_path = exe_ini_path;
  } else {
    ini_write_path = here;
  }
  const std::string user_dir = platform::process().user_config_dir();
  if (!user_dir.empty() && ini_write_path == exe_ini_path) {
    // The user's configuration folder, and the folders above it, may not
    // exist yet. A failure shows when the file is written; the error the
    // failed read left stays for that report.
    auto& diag = platform::diag();
    const uint32_t saved = diag.last_error();
    const char sep = platform::fs().separator();
    for (size_t cut = user_dir.find(sep, 1);; cut = user_dir.find(sep, cut + 1)) {
      platform::fs().make_directory(user_dir.substr(0, cut));
      if (cut == std::string::npos) break;
    }
    diag.set_last_error(saved);
  }
  write_default_config();
  read_config(ini_write_path);
}

}  // namespace

void list_files() {
  for (uint32_t i = group_first; i <= group_last; ++i) read_files(i);
  apply_exclusions();
  if (file_count != 0) sort_files();
  if (settings.batch != 0) {
    for (file_entry* e = file_list_head; e != nullptr; e = e->next) {
      // The prefix and suffix may come from the environment: shown as
      // safely as the names on a terminal, written as given elsewhere.
      stdout_write_name(batch_prefix);
      stdout_write_name(e->filename());
      stdout_write_name(batch_suffix);
      stdout_write("\n");
    }
    return;
  }
  display_files();
}

void list_groups() {
  const int32_t remembered = columns;
  group_first = 0;
  for (;;) {
    if (remembered == 3) columns = 4;
    spec_dir = dir_part(filespec_list[group_first]);
    spec_dir_len = static_cast<uint32_t>(spec_dir.size());
    get_volume_info(spec_dir);
    group_last = group_first;
    while (group_last + 1 < filespec_count && dir_part(filespec_list[group_last + 1]) == spec_dir) ++group_last;
    drop_duplicates();
    empty_file_list();
    list_files();
    group_first = group_last + 1;
    if (group_first >= filespec_count) break;
    // Batch lines go to standard output even in colour mode; the blank line
    // between groups goes with them, in order, not through the console.
    if (settings.batch != 0) {
      stdout_write("\n");
    } else {
      new_line();
    }
    columns = remembered;
  }
  columns = remembered;
}

void run_program(int count, char** args) {
  console_init(kTitle);
  output_init();
  const std::string var = locate_program(count > 0 ? args[0] : nullptr);
  int first = 1;
  std::string env_value;
  std::vector<char*> argv(args, args + count);
  if (count == 0) argv.push_back(nullptr);
  if (auto v = platform::process().get_env(var)) {
    env_value = *v;
    argv[0] = env_value.data();
    first = 0;
  }
  read_configuration();
  apply_no_color();
  parse_command_line(first, count > 0 ? count : 1, argv.data());
  finalize_options();
  show_banner();

  if (settings.show_help != 0) {
    show_lines(help_lines);
  } else if (settings.show_about != 0) {
    show_lines(about_lines);
  } else if (settings.drive_summary != 0) {
    show_drive_summary();
  } else {
    if (filespec_count == 0) add_filespec(".");
    std::sort(filespec_list.begin(), filespec_list.end());
    if (settings.list_mode == 1 || settings.list_mode == 4 || settings.list_mode == 5) {
      list_tree(filespec_count);
    } else {
      list_groups();
    }
  }
  error_exit(0);
}

void reset_program_state() {
  reset_settings();
  reset_filespecs();
  reset_exclusions();
  reset_color_rules();
  reset_output();
  reset_listing_state();
  empty_file_list();
  group_first = group_last = 0;
  spec_dir.clear();
  spec_dir_len = 0;
  exe_ini_path.clear();
  ini_write_path.clear();
  console_state = ConsoleState{};
}

}  // namespace kova
