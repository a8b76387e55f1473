// The configuration file kova.ini: the reader and the default file.
#pragma once

#include <string>

namespace kova {

// 0 when the file could be opened, else the run-time library's error number.
int read_config(const std::string& path);
// Writes the default file to ini_write_path; reports a failure on screen.
void write_default_config();

}  // namespace kova
