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

std::string limited(const char* text, size_t max, const char* what) {
  const size_t n = std::strlen(text);
  if (n > max) {
    fail_with(ExitStatus::kInvalidSpec,
              std::string(what) + " too long (at most " + std::to_string(max) + " characters)");
  }
  return std::string(text, n);
}

void parse_letters(const char* p) {
  for (; *p != '\0' && *p != '\r'; ++p) {
    const char next = p[1];
    switch (*p) {
      case ',':
        run().settings.level_limit_on = 1;
        ++run().level_limit;
        break;
      case '1': run().settings.format = 0; break;
      case '2': run().settings.format = 1; break;
      case '3': run().settings.format = 5; break;
      case '4': run().settings.format = 2; break;
      case '6': run().settings.format = 3; break;
      case '?': run().settings.show_help = 1; break;
      case 'S':
        run().settings.sizeopt = next == '1' ? 1 : next == '2' ? 2 : 0;
        if (next == '\0') return;
        ++p;
        break;
      case 'a':
        if (next == '1') {
          run().settings.long_attr = 1;
          run().settings.show_all = 1;
          ++p;
        } else {
          run().settings.show_all ^= 1;
        }
        break;
      case 'b': run().settings.batch ^= 1; break;
      case 'c': run().settings.clear ^= 1; break;
      case 'd':
        if (next == '2') {
          run().settings.list_mode = 4;
          ++p;
        } else if (next == '3') {
          run().settings.list_mode = 5;
          ++p;
        } else {
          run().settings.list_mode = 1;
        }
        break;
      case 'e': run().settings.sort = 0; break;
      case 'f': run().settings.list_mode = 2; break;
      case 'g': run().settings.dir_first ^= 1; break;
      case 'h': run().settings.horz ^= 1; break;
      case 'i':
        if (next == 'i') {
          run().settings.drive_summary = 2;
          ++p;
        } else {
          run().settings.drive_summary = 1;
        }
        break;
      case 'j': run().settings.low_ascii ^= 1; break;
      case 'k': run().settings.color ^= 1; break;
      case 'm': run().settings.minimize ^= 1; break;
      case 'n': run().settings.sort = 1; break;
      case 'o':
        run().settings.fdate_option = next == '1' ? 1 : next == '2' ? 2 : 0;
        if (next == '\0') return;
        ++p;
        break;
      case 'p': run().settings.pause ^= 1; break;
      case 'q': run().settings.horz ^= 2; break;
      case 'r': run().settings.reverse ^= 1; break;
      case 's': run().settings.sort = 2; break;
      case 't': run().settings.sort = 3; break;
      case 'u': run().settings.ucase ^= 1; break;
      case 'v': run().settings.show_about = 1; break;
      case 'w': run().settings.showSHRfiles ^= 1; break;
      case 'x': run().settings.exec_only ^= 1; break;
      case 'z': run().settings.sort = 4; break;
      default: break;  // not an option letter
    }
  }
}

}  // namespace

void parse_option_token(const char* token) {
  switch (token[0]) {
    case '!': {
      const std::string text = limited(token + 1, kTokenTextMax, "Exclusion");
      run().exclusions.add_token(text);
      break;
    }
    case '/':
      // Where '/' is the path separator it begins an absolute path, which
      // must stay a filespec; only '-' introduces options there.
      if (platform::fs().separator() == '/') {
        add_filespec(limited(token, kTokenTextMax, "Filespec"));
        break;
      }
      parse_letters(token + 1);
      break;
    case '-':
      // The two long names every user tries first; any other token keeps
      // its letters, so --hel still toggles h, e and l.
      if (std::strcmp(token, "--help") == 0) {
        run().settings.show_help = 1;
      } else if (std::strcmp(token, "--version") == 0) {
        run().settings.show_about = 1;
      } else {
        parse_letters(token + 1);
      }
      break;
    case '[': run().batch_prefix = limited(token + 1, kBatchTextMax, "Batch prefix"); break;
    case ']': run().batch_suffix = limited(token + 1, kBatchTextMax, "Batch suffix"); break;
    default: add_filespec(limited(token, kTokenTextMax, "Filespec")); break;
  }
}

void parse_command_line(int first, int count, char** args) {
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
      if (!piece.empty()) parse_option_token(piece.c_str());
      if (sp == std::string::npos) break;
      start = sp + 1;
    }
  }
  for (int i = 1; i < count; ++i) parse_option_token(args[i]);
}

void finalize_options() {
  if (run_output().is_redirected()) run().settings.color = 0;
  if (is_tree_mode(run().settings)) {
    run().settings.exec_only = 0;
    run().settings.minimize = 0;
  } else {
    if (run().settings.exec_only != 0) {
      static constexpr const char* kExecPatterns[] = {"*.exe", "*.com", "*.bat", "*.btm"};
      // The patterns are ours, not the user's: a limit they cross is told
      // by the option that brought them.
      if (run().specs.filespec_count + std::size(kExecPatterns) > kMaxFilespecs) {
        fail_with(ExitStatus::kInvalidSpec, "-x: Too many filespecs (at most 20)");
      }
      for (const char* p : kExecPatterns) add_filespec(p);
    }
    if (drive_summary(run().settings) != DriveSummary::kOff) run().settings.minimize = 0;
  }
  if (arranged_grouped(run().settings)) {
    run().settings.reverse = 0;
    run().settings.sort = 0;
    run().settings.horz &= static_cast<uint8_t>(~kHorzAcross);
  }
  if (list_mode(run().settings) == ListMode::kTreeSizes || list_mode(run().settings) == ListMode::kTreeCounts) {
    run().columns = 0;
  } else if (run().settings.horz == kHorzGrouped) {
    run().columns = 1;
  } else {
    switch (format_code(run().settings)) {
      case FormatCode::kOne: run().columns = 1; break;
      case FormatCode::kTwo: run().columns = 2; break;
      case FormatCode::kSix: run().columns = 6; break;
      case FormatCode::kThree: run().columns = 3; break;
      case FormatCode::kFour:
        // An unknown code in the file is the default, kept as such.
        run().settings.format = static_cast<uint8_t>(FormatCode::kFour);
        run().columns = 4;
        break;
    }
  }
  if (run().settings.low_ascii != 0) {
    run().line_drawing = LineDrawing{'=', '|', '+', '+', '+'};
  } else {
    run().line_drawing = LineDrawing{static_cast<char>(205), static_cast<char>(179), static_cast<char>(209),
                                     static_cast<char>(207), static_cast<char>(216)};
  }
}

}  // namespace kova
