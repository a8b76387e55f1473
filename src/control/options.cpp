/*
 * Turns option tokens into settings, then settles the layout they lead to. The first character of
 * a token decides its path: option letters go one by one through a switch, other tokens fill the
 * exclusions, the batch texts or the filespec list. Writes go through the references in
 * OptionTarget straight into the caller's state, so tokens take effect in the order given and
 * toggles build on what is already there. The final pass must follow the last token, because it
 * overrides some settings and derives the columns and frame characters from the rest.
 */
#include "control/options.h"

#include <cstring>
#include <iterator>
#include <string>

#include "console/output.h"
#include "control/exit.h"
#include "control/filespecs.h"
#include "control/run_output.h"
#include "core/limits.h"
#include "core/run_state.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace kova {

namespace {

// A text of exactly max bytes passes; one byte more ends the run, since fail_with throws and does
// not return.
std::string limited(const char* text, size_t max, const char* what) {
  const size_t n = std::strlen(text);
  if (n > max) {
    fail_with(ExitStatus::kInvalidSpec,
              std::string(what) + " too long (at most " + std::to_string(max) + " characters)");
  }
  return std::string(text, n);
}

// Letters may run together: "-d2s" sets list_mode to 4 and then sort to 2. A digit that belongs to
// its letter is skipped with an extra ++p; otherwise the loop would read it as a format, as it
// does with the 2 in "-a2". A carriage return ends the token just as the terminator does.
void parse_letters(const char* p, const OptionTarget& into) {
  for (; *p != '\0' && *p != '\r'; ++p) {
    const char next = p[1];
    switch (*p) {
      case ',':
        into.settings.level_limit_on = 1;
        // Adds to the level already there, so "-,,," raises it by 3.
        ++into.level_limit;
        break;
      case '1': into.settings.format = 0; break;
      case '2': into.settings.format = 1; break;
      case '3': into.settings.format = 5; break;
      case '4': into.settings.format = 2; break;
      case '6': into.settings.format = 3; break;
      case '?': into.settings.show_help = 1; break;
      case 'S':
        into.settings.sizeopt = next == '1' ? 1 : next == '2' ? 2 : 0;
        // With nothing after the S, the step below would land on the terminator and the loop's own
        // ++p would run past it. Any other character after S is consumed, digit or not.
        if (next == '\0') return;
        ++p;
        break;
      case 'a':
        if (next == '1') {
          // Sets instead of toggling, so a second a1 changes nothing, while a plain a flips
          // show_all each time.
          into.settings.long_attr = 1;
          into.settings.show_all = 1;
          ++p;
        } else {
          into.settings.show_all ^= 1;
        }
        break;
      case 'b': into.settings.batch ^= 1; break;
      case 'c': into.settings.clear ^= 1; break;
      case 'd':
        if (next == '2') {
          into.settings.list_mode = 4;
          ++p;
        } else if (next == '3') {
          into.settings.list_mode = 5;
          ++p;
        } else {
          into.settings.list_mode = 1;
        }
        break;
      case 'e': into.settings.sort = 0; break;
      case 'f': into.settings.list_mode = 2; break;
      case 'g': into.settings.dir_first ^= 1; break;
      case 'h': into.settings.horz ^= 1; break;
      case 'i':
        if (next == 'i') {
          // The look ahead stays inside one token: "-ii" gives 2, but "-i -i" gives 1.
          into.settings.drive_summary = 2;
          ++p;
        } else {
          into.settings.drive_summary = 1;
        }
        break;
      case 'j': into.settings.low_ascii ^= 1; break;
      case 'k': into.settings.color ^= 1; break;
      case 'm': into.settings.minimize ^= 1; break;
      case 'n': into.settings.sort = 1; break;
      case 'o':
        into.settings.fdate_option = next == '1' ? 1 : next == '2' ? 2 : 0;
        if (next == '\0') return;
        ++p;
        break;
      case 'p': into.settings.pause ^= 1; break;
      // Flips a different bit from h, so the letters hq take horz from 0 to 3.
      case 'q': into.settings.horz ^= 2; break;
      case 'r': into.settings.reverse ^= 1; break;
      case 's': into.settings.sort = 2; break;
      case 't': into.settings.sort = 3; break;
      case 'u': into.settings.ucase ^= 1; break;
      case 'v': into.settings.show_about = 1; break;
      case 'w': into.settings.showSHRfiles ^= 1; break;
      case 'x': into.settings.exec_only ^= 1; break;
      case 'z': into.settings.sort = 4; break;
      default: break;  // not an option letter
    }
  }
}

}  // namespace

void parse_option_token(const char* token, const OptionTarget& into) {
  switch (token[0]) {
    case '!': {
      const std::string text = limited(token + 1, kTokenTextMax, "Exclusion");
      into.exclusions.add_token(text);
      break;
    }
    case '/':
      // Where '/' is the path separator it begins an absolute path, which
      // must stay a filespec; only '-' introduces options there.
      if (platform::fs().separator() == '/') {
        // The slash stays in the text: "/tmp" is a path here, where the other branch would read
        // the letters t, m and p.
        add_filespec(into.specs, limited(token, kTokenTextMax, "Filespec"));
        break;
      }
      parse_letters(token + 1, into);
      break;
    case '-':
      // The two long names every user tries first; any other token keeps
      // its letters, so --hel still toggles h, e and l.
      if (std::strcmp(token, "--help") == 0) {
        into.settings.show_help = 1;
      } else if (std::strcmp(token, "--version") == 0) {
        into.settings.show_about = 1;
      } else {
        parse_letters(token + 1, into);
      }
      break;
    // The last prefix given wins, and a bare [ empties it.
    case '[': into.batch_prefix = limited(token + 1, kBatchTextMax, "Batch prefix"); break;
    case ']': into.batch_suffix = limited(token + 1, kBatchTextMax, "Batch suffix"); break;
    default: add_filespec(into.specs, limited(token, kTokenTextMax, "Filespec")); break;
  }
}

// The environment value is parsed first, so the command line has the last word. The loop over the
// arguments starts at 1 in both cases; args[0] is read only when first is 0.
void parse_command_line(int first, int count, char** args, const OptionTarget& into) {
  if (first == 0 && count > 0) {
    // The environment value: every space ends a piece. A space at either
    // end or two in a row leave an empty piece, which is passed over: as a
    // filespec it would list the current folder on one build and fail on
    // the other.
    const std::string value = args[0];
    size_t start = 0;
    for (;;) {
      const size_t sp = value.find(' ', start);
      const std::string piece = value.substr(start, sp == std::string::npos ? std::string::npos : sp - start);
      if (!piece.empty()) parse_option_token(piece.c_str(), into);
      if (sp == std::string::npos) break;
      // After a trailing space this equals the length of value, which substr accepts and answers
      // with an empty piece.
      start = sp + 1;
    }
  }
  for (int i = 1; i < count; ++i) parse_option_token(args[i], into);
}

// Call it once per run: a second call with exec_only still on would append the executable patterns
// again.
void finalize_options(const OptionTarget& into, bool redirected) {
  if (redirected) into.settings.color = 0;
  if (is_tree_mode(into.settings)) {
    into.settings.exec_only = 0;
    into.settings.minimize = 0;
  } else {
    if (into.settings.exec_only != 0) {
      static constexpr const char* kExecPatterns[] = {"*.exe", "*.com", "*.bat", "*.btm"};
      // The patterns are ours, not the user's: a limit they cross is told
      // by the option that brought them.
      if (into.specs.filespec_count + std::size(kExecPatterns) > kMaxFilespecs) {
        fail_with(ExitStatus::kInvalidSpec, "-x: Too many filespecs (at most 20)");
      }
      // The room was checked for the whole group: with a limit of 20, 16 earlier filespecs leave
      // space, while 17 end the run before a single pattern is added.
      for (const char* p : kExecPatterns) add_filespec(into.specs, p);
    }
    if (drive_summary(into.settings) != DriveSummary::kOff) into.settings.minimize = 0;
  }
  if (arranged_grouped(into.settings)) {
    into.settings.reverse = 0;
    into.settings.sort = 0;
    // The column choice below compares horz as a whole, so the across bit has to be gone by then.
    into.settings.horz &= static_cast<uint8_t>(~kHorzAcross);
  }
  if (list_mode(into.settings) == ListMode::kTreeSizes || list_mode(into.settings) == ListMode::kTreeCounts) {
    into.columns = 0;
  } else if (into.settings.horz == kHorzGrouped) {
    into.columns = 1;
  } else {
    switch (format_code(into.settings)) {
      case FormatCode::kOne: into.columns = 1; break;
      case FormatCode::kTwo: into.columns = 2; break;
      case FormatCode::kSix: into.columns = 6; break;
      case FormatCode::kThree: into.columns = 3; break;
      case FormatCode::kFour:
        // An unknown code in the file is the default, kept as such.
        into.settings.format = static_cast<uint8_t>(FormatCode::kFour);
        into.columns = 4;
        break;
    }
  }
  if (into.settings.low_ascii != 0) {
    into.line_drawing = LineDrawing{'=', '|', '+', '+', '+'};
  } else {
    // The casts are needed because braces refuse a narrowing constant, and 205 does not fit where
    // char is signed.
    into.line_drawing = LineDrawing{static_cast<char>(205), static_cast<char>(179), static_cast<char>(209),
                                    static_cast<char>(207), static_cast<char>(216)};
  }
}

OptionTarget option_target(RunState& state) {
  // Filled by position, in the member order of OptionTarget. Swapping two members of the same
  // type, such as columns and level_limit, would still compile. The target holds references, so
  // state must outlive it.
  return OptionTarget{state.settings,   state.columns,      state.line_drawing, state.level_limit,
                      state.exclusions, state.batch_prefix, state.batch_suffix, state.specs};
}

void parse_option_token(const char* token) { parse_option_token(token, option_target(run())); }

void parse_command_line(int first, int count, char** args) {
  parse_command_line(first, count, args, option_target(run()));
}

void finalize_options() { finalize_options(option_target(run()), run_output().is_redirected()); }

}  // namespace kova
