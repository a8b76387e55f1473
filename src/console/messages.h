// Messages of a failure and warnings. They go to standard error, so that
// standard output holds the report alone: a message inside a generated
// script or a captured listing would be corrupted output.
#pragma once

#include <string_view>

#include "console/output.h"

namespace kova {

// Writes text and a line end to standard error, after the report written
// so far. On a terminal, control characters (of a name inside the message)
// are shown as '?'; line breaks stay. While the console driver draws on the terminal that
// standard error also reaches, its cursor follows the message.
void write_message(const Output& out, std::string_view text);

}  // namespace kova
