// The option parser and the final pass that derives the layout values.
#pragma once

namespace kova {

void parse_option_token(const char* token);
// args[0] holds the environment value when first is 0.
void parse_command_line(int first, int count, char** args);
void finalize_options();

}  // namespace kova
