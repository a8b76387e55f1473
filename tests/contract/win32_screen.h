// The Win32 console's screen buffer read back cell by cell, for the console
// contract on Windows builds. Under wine a console exists only when the
// program runs on a terminal, so the cases run there in a pseudo-terminal.
#pragma once

#include <string>

#include "contract/screen.h"

namespace kova::contract {

// Blanks the whole buffer in the default colours, puts the cursor home
// and the title and output code page back to how they were found. False,
// with the reason, when standard output is no console of cols x rows.
bool reset_console(int cols, int rows, std::string& why);

// The buffer's characters and attributes, its cursor and title.
Screen read_console(int cols, int rows);

}  // namespace kova::contract
