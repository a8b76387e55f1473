// The configuration file kova.ini: the reader and the default file.
#pragma once

#include <cstdint>
#include <string>

#include "core/color_rules.h"
#include "core/exclusion_list.h"
#include "core/settings.h"

namespace kova {

class Output;

// One known key and the settings field it sets.
struct config_key {
  const char* name;
  uint8_t Settings::*field;
};

// In the order keys are tried; ends with an empty entry.
extern const config_key config_keys[];

// What the file fills: the settings, the extension and level colours and
// the exclusions.
struct ConfigTarget {
  Settings& settings;
  ColorRules& colors;
  ExclusionList& exclusions;
};

// Reads the file into `into`. 0 when the file could be opened (whatever it
// holds), else the system's error number of the failed open.
int read_config(const std::string& path, const ConfigTarget& into);
// read_config of a file in the listed folder, which others may be able to
// write: one that is not to be trusted is not read (EACCES), and distrust
// says why.
int read_config_if_trusted(const std::string& path, std::string& distrust, const ConfigTarget& into);
// The extension colour rule in a line of the file, in either of its two
// forms.
void parse_ext_color_rule(const std::string& line, ColorRules& colors);

// Writes the default file (with the values of settings) to path, whole or not at all; reports a failure
// on screen. An existing file is never replaced: open_error, why
// read_config could not open it, is what the report then gives.
// folder_error: the system error of making the file's folder, when that
// failed.
void write_default_config(const Output& out, const Settings& settings, const std::string& path, int open_error,
                          uint32_t folder_error = 0);

}  // namespace kova
