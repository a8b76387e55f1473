// Text for the debugger's eyes only; it never reaches the screen.
#pragma once

namespace kova {

// printf rules; a text is cut below 3000 characters. Returns 1.
int trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kova
