#include "control/driver.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "console/driver.h"
#include "console/messages.h"
#include "console/output.h"
#include "control/exit.h"
#include "control/filespecs.h"
#include "control/no_color.h"
#include "control/options.h"
#include "control/run_output.h"
#include "control/screens.h"
#include "control/threads.h"
#include "core/file_list.h"
#include "core/quit.h"
#include "core/run_state.h"
#include "diag/error_text.h"
#include "diag/trace.h"
#include "drives/drive_summary.h"
#include "drives/volume.h"
#include "listing/display.h"
#include "listing/exclusions.h"
#include "listing/name_list.h"
#include "listing/name_reader.h"
#include "listing/name_widths.h"
#include "listing/reader.h"
#include "listing/sort.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "tree/tree.h"
#include "util/path.h"
#include "util/wildcard.h"

namespace kova {

namespace {

constexpr const char* kTitle = " KOVA.EXE, Version " KOVA_VERSION " ";

std::string dir_part(const std::string& filespec) { return directory_part(filespec, platform::fs().separator()); }

// Name part and extension part of a pattern, split at its last dot.
struct PatternParts {
  std::string_view name;
  std::string_view ext;
};
PatternParts split_pattern(std::string_view pattern) {
  const size_t dot = pattern.rfind('.');
  if (dot == std::string_view::npos) return {pattern, {}};
  return {pattern.substr(0, dot), pattern.substr(dot + 1)};
}

bool duplicate_specs(std::string_view a, std::string_view b) {
  const PatternParts pa = split_pattern(a.substr(run().specs.spec_dir_len));
  const PatternParts pb = split_pattern(b.substr(run().specs.spec_dir_len));
  return wildcard_match(pa.name, pb.name) && wildcard_match(pa.ext, pb.ext);
}

void drop_duplicates() {
  for (uint32_t a = run().specs.group_first; a < run().specs.group_last; ++a) {
    for (uint32_t b = a + 1; b <= run().specs.group_last;) {
      if (duplicate_specs(run().specs.filespec_list[a], run().specs.filespec_list[b])) {
        run().specs.filespec_list.erase(run().specs.filespec_list.begin() + b);
        --run().specs.filespec_count;
        --run().specs.group_last;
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
    run().exe_ini_path = user_dir + sep + "kova.ini";
  } else if (!exe_dir.empty()) {
    run().exe_ini_path = exe_dir + "kova.ini";
  }
  return var;
}

void read_configuration() {
  const std::string here = std::string(".") + platform::fs().separator() + "kova.ini";
  // Whoever can write the listed folder could otherwise choose how it is
  // shown to the next person who lists it from inside (hide files, say).
  std::string distrust;
  const ConfigTarget into{run().settings, run().colors, run().exclusions};
  int open_error = read_config_if_trusted(here, distrust, into);
  if (open_error == 0) return;
  if (!distrust.empty()) trace("%s not read: %s\n", here.c_str(), distrust.c_str());
  if (!run().exe_ini_path.empty()) {
    open_error = read_config(run().exe_ini_path, into);
    if (open_error == 0) return;
    run().ini_write_path = run().exe_ini_path;
  } else {
    run().ini_write_path = here;
  }
  const std::string user_dir = platform::process().user_config_dir();
  uint32_t folder_error = 0;
  if (!user_dir.empty() && run().ini_write_path == run().exe_ini_path) {
    // The user's configuration folder, and the folders above it, may not
    // exist yet. When the last one cannot be made, the failure report gives
    // why, not the missing file the read met.
    const char sep = platform::fs().separator();
    for (size_t cut = user_dir.find(sep, 1);; cut = user_dir.find(sep, cut + 1)) {
      // A folder made (or there) clears an earlier failure: only the first
      // of the failures that reach the last folder is the cause.
      const platform::Status made = platform::fs().make_directory(user_dir.substr(0, cut));
      if (made) {
        folder_error = 0;
      } else if (folder_error == 0) {
        folder_error = made.error();
      }
      if (cut == std::string::npos) break;
    }
  }
  write_default_config(run_output(), run().settings, run().ini_write_path, open_error, folder_error);
  read_config(run().ini_write_path, into);
}

}  // namespace

namespace {

// The folder of a group, as the user knows it: no trailing separator but
// on a root.
std::string folder_named(const std::string& dir) {
  std::string name = dir;
  if (name.size() > 1 && name.back() == platform::fs().separator() && !platform::fs().is_root(name)) name.pop_back();
  return name;
}

}  // namespace

namespace {

// A batch listing of names alone: the names and their order, no file
// records.
bool list_names(RunState& state, const ReadOptions& options) {
  const Settings& s = state.settings;
  NameList names(NameOrder{sort_key(s), s.dir_first != 0, s.reverse != 0});
  bool wide_names = false;
  uint32_t error = 0;
  for (uint32_t i = state.specs.group_first; i <= state.specs.group_last; ++i) {
    const ReadResult read = read_names(state.specs.filespec_list[i], options, state.exclusions, names);
    wide_names |= read.wide_names;
    if (error == 0) error = read.error;
  }
  if (error != 0) {
    write_message(run_output(), folder_named(state.specs.spec_dir) + ": " + last_error_text(error));
    if (names.empty()) return false;
  }
  if (wide_names) run_output().switch_to_utf8_output();
  names.sort(&state.workers);
  names.for_each([&state](std::string_view name) {
    // The prefix and suffix may come from the environment: shown as
    // safely as the names on a terminal, written as given elsewhere.
    run_output().stdout_write_line(state.batch_prefix, name, state.batch_suffix);
  });
  return error == 0;
}

}  // namespace

bool list_files(RunState& state) {
  ReadOptions options = read_options(state.settings, state.colors);
  options.pool = &state.workers;
  if (options.names_only) return list_names(state, options);
  bool wide_names = false;
  uint32_t error = 0;
  for (uint32_t i = state.specs.group_first; i <= state.specs.group_last; ++i) {
    const ReadResult read = read_files(state.specs.filespec_list[i], options, state.files);
    wide_names |= read.wide_names;
    if (error == 0) error = read.error;
  }
  if (error != 0) {
    write_message(run_output(), folder_named(state.specs.spec_dir) + ": " + last_error_text(error));
    // Nothing was read: no header or footer about a folder not seen.
    if (state.files.empty()) return false;
  }
  if (wide_names) run_output().switch_to_utf8_output();
  apply_exclusions(state.files, state.exclusions);
  sort_files(state.files, state.settings, &state.workers);
  // A UTF-8 terminal shows a wide character in two columns and a combining
  // mark in none: names take the columns they are shown in. Neither the
  // exclusions nor the sort read them.
  if (state.output.utf8 && state.settings.batch == 0) take_terminal_widths(state.files, &state.workers);
  if (state.settings.batch != 0) {
    for (const file_entry& e : state.files) {
      // The prefix and suffix may come from the environment: shown as
      // safely as the names on a terminal, written as given elsewhere.
      run_output().stdout_write_line(state.batch_prefix, e.filename(), state.batch_suffix);
    }
    return error == 0;
  }
  const ListingContext context{state.settings,
                               state.line_drawing,
                               state.columns,
                               state.listing,
                               Output{state.output, state.console, state.settings},
                               &state.workers};
  display_files(context, state.files, state.specs.spec_dir, state.volume);
  return error == 0;
}

bool list_groups(RunState& state) {
  bool read_all = true;
  FilespecState& specs = state.specs;
  const int32_t remembered = state.columns;
  specs.group_first = 0;
  for (;;) {
    if (cell_format(remembered) == Format::kThree) state.columns = static_cast<int32_t>(Format::kFour);
    specs.spec_dir = dir_part(specs.filespec_list[specs.group_first]);
    specs.spec_dir_len = static_cast<uint32_t>(specs.spec_dir.size());
    // A batch listing prints no header or footer: no label, cluster size
    // or disk space to ask the system for.
    state.volume = state.settings.batch != 0 ? VolumeInfo{} : query_volume(specs.spec_dir);
    specs.group_last = specs.group_first;
    while (specs.group_last + 1 < specs.filespec_count &&
           dir_part(specs.filespec_list[specs.group_last + 1]) == specs.spec_dir) {
      ++specs.group_last;
    }
    drop_duplicates();
    state.files.clear();
    read_all &= list_files(state);
    specs.group_first = specs.group_last + 1;
    if (specs.group_first >= specs.filespec_count) break;
    // Batch lines go to standard output even in colour mode; the blank line
    // between groups goes with them, in order, not through the console.
    if (state.settings.batch != 0) {
      run_output().stdout_write("\n");
    } else {
      run_output().new_line();
    }
    state.columns = remembered;
  }
  state.columns = remembered;
  return read_all;
}

namespace {

TreeOptions tree_options(RunState& state) {
  TreeOptions o;
  o.settings = state.settings;
  o.line_drawing = state.line_drawing;
  o.level_limit = state.level_limit;
  o.level_colors = state.colors.level_colors;
  o.pool = &state.workers;
  o.query_volume = [](const std::string& dir) { return query_volume(dir); };
  o.show_banner = [] { show_banner(); };
  return o;
}

// How the run ends once the report is out.
ExitStatus run_report(RunState& state) {
  const Settings& settings = state.settings;
  // KOVA_THREADS (1: everything on the main thread), else the CPUs the
  // process may use, counted when a stage first needs the pool.
  state.workers = WorkerPool(worker_threads());
  if (settings.show_help != 0) {
    show_lines(help_lines);
  } else if (settings.show_about != 0) {
    show_lines(about_lines);
  } else if (drive_summary(settings) != DriveSummary::kOff) {
    // The summary has said on standard error why it has no drives.
    if (!show_drive_summary(Output{state.output, state.console, state.settings}, settings)) {
      run_output().finish_output();
      throw ExitRequest{ExitStatus::kNoDriveList};
    }
  } else {
    if (state.specs.filespec_count == 0) add_filespec(".");
    std::sort(state.specs.filespec_list.begin(), state.specs.filespec_list.end());
    if (is_tree_mode(settings)) {
      list_tree(state.specs.filespec_list, tree_options(state), Output{state.output, state.console, state.settings});
    } else {
      if (!list_groups(state)) return ExitStatus::kUnreadFolder;
    }
  }
  return ExitStatus::kOk;
}

}  // namespace

void run_program(int count, char** args) {
  RunState& state = run();
  run_output().console_init(kTitle);
  run_output().output_init();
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
  apply_no_color(state);
  const OptionTarget options = option_target(state);
  parse_command_line(first, count > 0 ? count : 1, argv.data(), options);
  finalize_options(options, run_output().is_redirected());
  show_banner();
  ExitStatus status = ExitStatus::kOk;
  try {
    status = run_report(state);
  } catch (const UserQuit&) {
    // ESC at the pause prompt: a normal end.
  }
  end_run(status);
}

int run_program_with_status(int count, char** args) {
  try {
    try {
      run_program(count, args);
    } catch (const UserQuit&) {
      error_exit(ExitStatus::kOk);
    } catch (const std::bad_alloc&) {
      error_exit(ExitStatus::kNoMemory);
    }
  } catch (const ExitRequest& e) {
    return exit_code(e.status);
  } catch (const FatalCondition& f) {
    // A failed write may end the run at any flush, the exit's own too;
    // after one, what is left is dropped without a second message.
    try {
      run_output().flush_output();
    } catch (const FatalCondition&) {
    }
    return exit_code(f.status);
  }
  return 0;
}

}  // namespace kova
