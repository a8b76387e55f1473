// The fixed texts: banner, help screen and about screen.
#pragma once

namespace kova {

extern const char* const help_lines[];   // 49 lines and a null entry
extern const char* const about_lines[];  // 13 lines and a null entry

void show_lines(const char* const* lines);
void show_banner();

}  // namespace kova
