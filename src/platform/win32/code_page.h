// The console's output code page: what the bytes written to a console that
// is not in UTF-8 mean. Names are UTF-8 inside and turned into this code
// page only when they are shown; a name the code page cannot hold makes the
// program switch the console to UTF-8 instead of showing '?'.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kova::platform::win32 {

// The console's output code page, asked once and then kept as the program
// sets it (the search asks for every name, from several threads).
UINT console_output_code_page();
void set_console_output_code_page(UINT cp);

// Whether standard output is a console, asked once: only then is a name
// ever shown in the console's code page (output that is no console is
// UTF-8 from its first byte to its last).
bool stdout_is_console();

// Whether every character of the text has its own form in the code page
// (no default character, no look-alike).
bool code_page_holds(UINT cp, std::wstring_view text);
bool code_page_holds(UINT cp, std::string_view utf8);

// UTF-8 text in the code page; what it cannot hold becomes its default
// character.
std::string to_code_page(UINT cp, std::string_view utf8);

}  // namespace kova::platform::win32
