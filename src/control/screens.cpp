/*
 * Writes the program's fixed texts through the run's output: the help and about tables line by
 * line, and the banner that heads a report. The tables are arrays of C strings closed by a null
 * entry, which is the only end the printing loop knows. The banner takes its form from the batch,
 * clear, minimize and color settings, so it belongs after the options have been finalized.
 */
#include "control/screens.h"

#include <string_view>

#include "console/driver.h"
#include "console/output.h"
#include "control/run_output.h"
#include "core/run_state.h"

namespace kova {

namespace {
constexpr std::string_view kShortBanner = " KOVA " KOVA_VERSION " ";
// The version is spliced in as a string literal, so the length is known at compile time and the
// column below follows it. A version of three characters makes 23 in all, and (80 - 23) / 2 puts
// the banner at column 28.
constexpr std::string_view kFullBanner = " KOVA.EXE, Version " KOVA_VERSION " ";
// Centred on 80 columns whatever the window's width.
constexpr int kBannerColumn = (80 - static_cast<int>(kFullBanner.size())) / 2;
}  // namespace

// A const array at namespace scope is private to its source file unless declared extern first, so
// the include of screens.h is what lets other files link to it. Nothing ties these lines to the
// switch that parses the options: a changed letter has to be changed here by hand.
const char* const help_lines[] = {
    " ",
    "USAGE:  KOVA <filespecs> -options or /options !<exclusions>",
    " ",
    " OPTIONS                      FUNCTIONS",
    "   -a *     List ALL files (hidden, system, read-only, etc.).",
    "   -a1      List attributes in HEX format.",
    "   -c *     Clear screen before listing.",
    "   -p *     Pause on full screen.",
    "   -m *     Minimize size of header and footer.",
    "   -w *     Use special colors for system/hidden/readonly files.",
    "   -d       dir TREE: normal size display (work with -s, -n (default), -r).",
    "   -d2      dir TREE: file/directory counts",
    "   -d3      dir TREE: mixed size and file/directory counts",
    "   -e       Sort by extension.",
    "   -n        \"   by name.",
    "   -s        \"   by file size, smallest first.",
    "   -t        \"   by Date, oldest first.",
    "   -z        \"   by DOS order (no sort).",
    "   -S0      Show sizes in mixed bytes/KB",
    "   -S1      Show sizes in Kilobytes",
    "   -S2      Show sizes in Megabytes",
    "   -r *     Reverse normal sort order.",
    "   -1       Display one column,   with name/size/date/attr.",
    "   -2          \"    two   \"   ,   with name/size/date.",
    "   -4          \"    four  \"   ,   with name/size.",
    "   -6          \"    six   \"   ,   with name only.",
    "   -i       Display drive summary for all drives in system.",
    "   -ii      Display drive summary for all drives in system, with used vs free space.",
    "   -l *     Toggle long-filename enable flag (removed in V2.62)",
    "   -k *     Toggle color mode.",
    "   -j *     Use standard ASCII (for redirection). (forces -k)",
    "   -u *     List filenames in UPPERCASE.",
    "   -oN      Date/Time display: 0=Last Write, 1=Last Access, 2=File Created",
    "   -x *     List executables only (.EXE,.COM,.BAT).",
    "   -v       Display registration/update information.",
    "   -?       Display HELP screen.",
    "   -g *     List directories FIRST.",
    "   -h *     List files horizontally.",
    "   -f *     List files only (No directories).",
    "   -, *     Dir Tree: show only L level of subdirectories.",
    "               L is incremented for each additional comma",
    " ",
    "   -b       Batch mode;  files listed in one column.",
    "            (This format can be redirected to a batch file)",
    "   [\"string\"  specifies a string BEFORE each filename (Batch mode)",
    "   ]\"string\"  specifies a string AFTER  each filename (Batch mode)",
    " ",
    "NOTE: items with a * after the flag are TOGGLES",
    " ",
    nullptr,
};

// Each comma ends a screen line; leaving one out would silently join two lines into one entry.
const char* const about_lines[] = {
    " ",
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one line, the version spliced in
    "KOVA " KOVA_VERSION " - a colourful directory lister for the console",
    " ",
    "Lists files in one, two, four and six columns, coloured by extension and",
    "attribute, draws directory trees with their sizes, summarises drives and",
    "writes bare batch listings for scripts. Settings come from kova.ini, the",
    "kova environment variable and the command line (kova -? for the options).",
    " ",
    "README and manual: /usr/share/doc/kova and man kova, or beside kova.exe.",
    " ",
    "KOVA is free software: you may use, copy and pass it on, unchanged or",
    "changed, as long as this notice goes with it. It comes with no warranty.",
    " ",
    nullptr,
};

// The table must end with a null entry, or the loop reads past it. A table holding only that entry
// prints nothing.
void show_lines(const char* const* lines) {
  for (; *lines != nullptr; ++lines) {
    run_output().put_text(run().settings.colordefalt, *lines);
    run_output().new_line();
  }
}

// Batch mode leaves at once, with no clearing, no banner and no attribute set, so the bare listing
// stays bare. In other modes the order matters: clearing comes before the cursor row is read, and
// the default attribute is set last, after the logo colour has been used.
void show_banner() {
  if (run().settings.batch != 0) return;
  // Once a run: a later banner (plain output repeats it above each tree
  // report) must not wipe the reports before it off the screen.
  if (run().settings.clear != 0 && !run_output().is_redirected() && !run().console.cleared) {
    run_output().clear_screen();
    // Set only when a clear took place, so a run with clear off or redirected output leaves it
    // untouched.
    run().console.cleared = true;
  }
  if (run().settings.minimize != 0) {
    // Only the column changes; the row is the current one. With color at 0, which finalize_options
    // forces for redirected output, the cursor is not moved and the text starts where the output
    // stands.
    if (run().settings.color != 0) run_output().driver().dgotoxy(0, run_output().cursor_row());
    run_output().put_text(run().settings.colorlogo, kShortBanner);
  } else {
    if (run().settings.color != 0) run_output().driver().dgotoxy(kBannerColumn, run_output().cursor_row());
    run_output().put_text(run().settings.colorlogo, kFullBanner);
    // Only the full banner ends its row; after the short one, output goes on along the same row.
    run_output().new_line();
  }
  // Plain text on a console takes the attribute set here; a user who asked
  // for no colour gets none.
  if (run().settings.color != 0 || !run().no_color_requested)
    run_output().driver().set_text_attr(run().settings.colordefalt);
}

}  // namespace kova
