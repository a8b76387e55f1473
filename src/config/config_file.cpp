#include "config/config_file.h"

// Placeholder until the configuration file lands: no file is read or written.
namespace kova {

int read_config(const std::string& /*path*/) { return 0; }
void write_default_config() {}

}  // namespace kova
