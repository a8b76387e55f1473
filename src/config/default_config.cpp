// The default kova.ini, written when no configuration file could be opened:
// every keyed setting with its current value, the built-in extension colours
// and the built-in tree level colours. These tables live only here, so a
// configuration file without them gives no colour rules at all.
#include <cerrno>
#include <cstdint>
#include <string>

#include "config/config_file.h"
#include "console/messages.h"
#include "diag/error_text.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace kova {

namespace {

struct ext_color_pair {
  const char* pattern;
  uint8_t color;
};

const ext_color_pair default_ext_colors[] = {
    {".1ST", 2}, {".ARC", 14}, {".ASM", 3}, {".BAS", 3},  {".BAT", 4}, {".C", 3},    {".COM", 12}, {".CPP", 3},
    {".DOC", 2}, {".EXE", 12}, {".H", 13},  {".HEX", 13}, {".HPP", 3}, {".INC", 13}, {".LIB", 13}, {".LST", 10},
    {".MAP", 5}, {".ME", 2},   {".NOW", 2}, {".OBJ", 13}, {".PAS", 3}, {".TXT", 2},
};

const uint8_t default_level_colors[] = {3, 4, 5, 6, 7, 8, 9, 10, 3, 4, 5, 6, 7, 8, 9, 10, 3, 4, 5, 6};

// A setting's line: the key, its value and what follows it (the padding
// and comment included).
std::string keyed(const char* key, uint8_t value, const char* rest = "") {
  return std::string(key) + "=" + std::to_string(value) + rest + "\n";
}

std::string default_text(const Settings& s) {
  std::string t;
  t += "; Default configuration file for KOVA32.EXE\n";
  t += "; This file was generated automatically by KOVA, \n";
  t += "; but it will not be over-written.  \n";
  t += "; Edit this file as you desire to re-configure KOVA.\n";
  t += "; \n";
  t += "; Lines beginning with semicolons, and blank lines, are ignored\n";
  t += "\n";
  t += keyed("ucase", s.ucase, "     ; use upper-case for all names");
  t += keyed("sort", s.sort, "      ; 0=ext, 1=name, 2=size, 3=date/time, 4=none");
  t += keyed("reverse", s.reverse, "   ; reverse normal sort order");
  t += keyed("clear", s.clear, "     ; clear screen before display");
  t += keyed("pause", s.pause, "     ; pause on full screen");
  t += keyed("format", s.format, "    ; output columns, 0=1, 1=2, 2=4, 3=6, 5=3");
  t += keyed("minimize", s.minimize, "  ; minimize header/footer");
  t += keyed("show_all", s.show_all, "  ; show S/H/R files");
  t += keyed("dir_first", s.dir_first, " ; list directories only");
  t += keyed("exec_only", s.exec_only, " ; show executables only (exe,com,bat,btm)");
  t += keyed("long_attr", s.long_attr, " ; show attributes as a hexadecimal number");
  t += keyed("horz", s.horz, "      ; list files horizontally");
  t += keyed("low_ascii", s.low_ascii);
  t += keyed("color", s.color);
  t += keyed("showSHRfiles", s.showSHRfiles, "  ; use diff attrib for S/H/R files");
  t += keyed("fdate_option", s.fdate_option, "  ; 0=LastWriteTime (default), 1=LastAccessTime, 2=CreationTime");
  t += "\n";
  t += "global display colors.\n";
  t += "All colors can be decimal or hex (preceded by 0x)\n";
  t += keyed("colorlogo", s.colorlogo);
  t += keyed("colornhead", s.colornhead);
  t += keyed("colorxhead", s.colorxhead);
  t += keyed("colorframe", s.colorframe);
  t += keyed("colorattr", s.colorattr);
  t += keyed("colorsize", s.colorsize);
  t += keyed("colordate", s.colordate);
  t += keyed("colortime", s.colortime);
  t += keyed("colordir", s.colordir);
  t += keyed("colorSHR", s.colorSHR);
  t += keyed("colordefalt", s.colordefalt);
  t += "\n";
  t += "; assign colors to file extensions.\n";
  t += "; You can add your extensions here, limited to 200 extentions\n";
  t += "; Wildcards are supported!!\n";
  t += "; two formats are supported:\n";
  t += "; ext=color   and\n";
  t += "; color:ext,ext,ext,ext\n";
  t += "; Note that period is required for each extension\n";
  for (const auto& p : default_ext_colors) t += keyed(p.pattern, p.color);
  t += "\n";
  t += "; assigned colors for levels in directory tree.\n";
  t += "; Each line defines an additional level, limit=20 colors\n";
  for (uint8_t c : default_level_colors) t += ":" + std::to_string(c) + "\n";
  return t;
}

// The two lines that say where the file could not be made and why: the
// system's text for the error of the step that failed.
// They are a warning, not the report: standard error, uncoloured.
void report_failure(const Output& out, const std::string& path, uint32_t error) {
  if (error == 0) return;
  write_message(out, "path [" + path + "]");
  write_message(out, std::string("FindFirst: ") + last_error_text(error));
}

}  // namespace

void write_default_config(const Output& out, const Settings& settings, const std::string& path, int open_error,
                          uint32_t folder_error) {
  auto& fs = platform::fs();
  // Only a file that could not be opened brings us here; if it is there all
  // the same (unreadable, say), it is the user's and stays as it is. A name
  // that is there but leads nowhere (a dangling link) is not the cause the
  // read gave: the write below then fails on the name being taken, and
  // that is what the report says.
  const bool not_found = open_error == static_cast<int>(platform::kErrorFileNotFound) ||
                         open_error == static_cast<int>(platform::kErrorPathNotFound);
  const auto st = fs.status(path);
  if (st && !st->is_dir && !not_found) {
    report_failure(out, path, static_cast<uint32_t>(open_error));
    return;
  }
  if (folder_error != 0) {
    report_failure(out, path, folder_error);
    return;
  }
  // Whole or not at all: a file cut short by a full disk would be taken
  // for the user's own on every later run, and the built-in colours lost.
  const platform::Status made = fs.create_new_text_file(path, default_text(settings));
  if (!made) report_failure(out, path, made.error());
}

}  // namespace kova
