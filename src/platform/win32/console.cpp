// The Win32 console. (Scaffolding: the screen-buffer calls arrive with the
// console driver; until then standard output counts as redirected.)
#include "platform/win32/console.h"

#include <windows.h>

namespace kova::platform::win32 {

bool WinConsole::std_handle_valid(StdHandle which) {
  return GetStdHandle(which == StdHandle::kOutput ? STD_OUTPUT_HANDLE : STD_INPUT_HANDLE) != INVALID_HANDLE_VALUE;
}
bool WinConsole::screen_buffer_info(ScreenBufferInfo&) { return false; }
bool WinConsole::set_title(std::string_view) { return true; }
bool WinConsole::get_mode(uint32_t&) { return false; }
bool WinConsole::set_mode(uint32_t) { return false; }
void WinConsole::set_ctrl_handler(CtrlHandler) {}
void WinConsole::set_cursor(Coord) {}
void WinConsole::set_attribute(uint16_t) {}
void WinConsole::write(std::string_view) {}
void WinConsole::fill_char(char, uint32_t, Coord) {}
void WinConsole::fill_attribute(uint16_t, uint32_t, Coord) {}
void WinConsole::scroll(SmallRect, Coord, char, uint16_t) {}
void WinConsole::set_output_code_page(uint32_t cp) { SetConsoleOutputCP(cp); }
uint32_t WinConsole::output_code_page() { return GetConsoleOutputCP(); }
int WinConsole::getch() { return 27; }
bool WinConsole::kbhit() { return false; }

}  // namespace kova::platform::win32
