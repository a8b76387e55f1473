// The reader of kova.ini: settings, extension colour rules, tree level
// colours and exclusions. Nothing inside the file is an error; whatever does
// not fit one of the forms is passed over silently.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "config/config_file.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "util/wildcard.h"

namespace kova {

const config_key config_keys[] = {
    {"ucase", &Settings::ucase},
    {"sort", &Settings::sort},
    {"reverse", &Settings::reverse},
    {"clear", &Settings::clear},
    {"pause", &Settings::pause},
    {"format", &Settings::format},
    {"minimize", &Settings::minimize},
    {"show_all", &Settings::show_all},
    {"dir_first", &Settings::dir_first},
    {"exec_only", &Settings::exec_only},
    {"horz", &Settings::horz},
    {"low_ascii", &Settings::low_ascii},
    {"color", &Settings::color},
    {"showSHRfiles", &Settings::showSHRfiles},
    {"fdate_option", &Settings::fdate_option},
    {"long_attr", &Settings::long_attr},
    {"colorlogo", &Settings::colorlogo},
    {"colornhead", &Settings::colornhead},
    {"colorxhead", &Settings::colorxhead},
    {"colorframe", &Settings::colorframe},
    {"colorattr", &Settings::colorattr},
    {"colorsize", &Settings::colorsize},
    {"colordate", &Settings::colordate},
    {"colortime", &Settings::colortime},
    {"colordir", &Settings::colordir},
    {"colorSHR", &Settings::colorSHR},
    {"colordefalt", &Settings::colordefalt},
    {"sizeopt", &Settings::sizeopt},
    {"", nullptr},
};

namespace {

constexpr size_t kPieceMax = 259;  // characters of one line piece

// Numbers are read as the C library reads them with base 0 (sign, 0x, octal
// and overflow included, so each build follows its own unsigned long), and
// only the low byte is kept.
uint8_t config_number(const char* text) {
  const int saved = errno;
  const unsigned long value = std::strtoul(text, nullptr, 0);
  errno = saved;  // an overflow's ERANGE is no failure of ours
  return static_cast<uint8_t>(value & 0xFFu);
}

void add_rule(ColorRules& colors, uint8_t color, const std::string& pattern) {
  if (colors.ext_rule_count >= kMaxExtRules) return;
  ext_color_rule& r = colors.ext_color_rules[colors.ext_rule_count++];
  r = ext_color_rule{};
  r.color = color;
  std::memcpy(r.pattern, pattern.data(), pattern.size() < kPatternMax ? pattern.size() : kPatternMax);
}

// colour:item,item,...  Items keep their spaces; an item without its dot
// gets one.
void parse_rule_list(ColorRules& colors, const std::string& config_line, size_t colon) {
  const uint8_t color = config_number(config_line.substr(0, colon).c_str());
  if (color == 0) return;
  size_t start = colon + 1;
  for (;;) {
    if (colors.ext_rule_count >= kMaxExtRules) return;
    const size_t comma = config_line.find(',', start);
    const std::string item = config_line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!item.empty() && item[0] == '.') {
      if (item.size() <= kPatternMax) add_rule(colors, color, item);
    } else if (item.size() < kPatternMax) {
      add_rule(colors, color, "." + item);
    }
    if (comma == std::string::npos) return;
    start = comma + 1;
  }
}

void parse_level_color(ColorRules& colors, const std::string& config_line) {
  if (colors.level_color_count >= kMaxLevelColors) return;
  colors.level_colors[colors.level_color_count++] = config_number(config_line.c_str() + 1);
}

// key=value: the key text as written (no trimming) against each key in
// table order, wildcards and any case allowed.
void parse_setting(Settings& settings, const std::string& config_line) {
  const size_t eq = config_line.find('=');
  if (eq == std::string::npos) return;
  const std::string_view key = std::string_view(config_line).substr(0, eq);
  for (const config_key* k = config_keys; k->field != nullptr; ++k) {
    if (wildcard_match(key, k->name)) {
      settings.*(k->field) = config_number(config_line.c_str() + eq + 1);
      return;
    }
  }
}

// The line without its line feed, comment and trailing spaces; false when
// nothing is left.
bool prepare_line(std::string& config_line) {
  if (!config_line.empty() && config_line.back() == '\n') config_line.pop_back();
  const size_t semi = config_line.find(';');
  if (semi != std::string::npos) config_line.resize(semi);
  while (!config_line.empty() && config_line.back() == ' ') config_line.pop_back();
  return !config_line.empty();
}

void dispatch_line(const std::string& config_line, const ConfigTarget& into) {
  const char first = config_line[0];
  if (first == '!') {
    into.exclusions.add_token(std::string_view(config_line).substr(1));
  } else if (first == '.' || (first >= '0' && first <= '9')) {
    parse_ext_color_rule(config_line, into.colors);
  } else if (first == ':') {
    parse_level_color(into.colors, config_line);
  } else {
    parse_setting(into.settings, config_line);
  }
}

}  // namespace

void parse_ext_color_rule(const std::string& config_line, ColorRules& colors) {
  const size_t colon = config_line.find(':');
  if (colon != std::string::npos) {
    parse_rule_list(colors, config_line, colon);
    return;
  }
  const size_t eq = config_line.find('=');
  if (eq == std::string::npos) return;
  add_rule(colors, config_number(config_line.c_str() + eq + 1), config_line.substr(0, eq));
}

namespace {

int read_opened(platform::Result<std::unique_ptr<platform::TextInput>> opened, const ConfigTarget& into) {
  if (!opened) return opened.error() != 0 ? static_cast<int>(opened.error()) : ENOENT;
  const std::unique_ptr<platform::TextInput>& in = *opened;
  // A piece holds at most 259 characters (a NUL byte ends it early); the
  // rest of a longer line comes as a line of its own.
  std::string config_line;
  while (in->read_piece(config_line, kPieceMax)) {
    if (config_line.size() > kPieceMax) config_line.resize(kPieceMax);
    if (prepare_line(config_line)) dispatch_line(config_line, into);
  }
  return 0;
}

}  // namespace

int read_config(const std::string& path, const ConfigTarget& into) {
  return read_opened(platform::fs().open_text_read(path), into);
}

int read_config_if_trusted(const std::string& path, std::string& distrust, const ConfigTarget& into) {
  auto opened = platform::fs().open_trusted_text_read(path, distrust);
  if (!opened && !distrust.empty()) return EACCES;
  return read_opened(std::move(opened), into);
}

}  // namespace kova
