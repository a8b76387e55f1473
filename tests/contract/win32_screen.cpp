#ifdef _WIN32

#include "contract/win32_screen.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <vector>

namespace kova::contract {

namespace {

HANDLE out() { return GetStdHandle(STD_OUTPUT_HANDLE); }

// With standard output redirected (the test's own report goes to a file)
// the console of the terminal is still there as CONOUT$; the backend then
// finds it as standard output.
void use_console_output() {
  static HANDLE console = INVALID_HANDLE_VALUE;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(out(), &info)) return;
  if (console == INVALID_HANDLE_VALUE) {
    console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
  }
  if (console != INVALID_HANDLE_VALUE) SetStdHandle(STD_OUTPUT_HANDLE, console);
}

std::string utf8(const wchar_t* w, int n) {
  if (n <= 0) return std::string();
  const int len = WideCharToMultiByte(CP_UTF8, 0, w, n, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(len > 0 ? len : 0), '\0');
  if (len > 0) WideCharToMultiByte(CP_UTF8, 0, w, n, s.data(), len, nullptr, nullptr);
  return s;
}

}  // namespace

bool reset_console(int cols, int rows, std::string& why) {
  use_console_output();
  static const UINT start_cp = GetConsoleOutputCP();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(out(), &info)) {
    why = "standard output is no console (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  // The console of a redirected program is not the terminal's size; the
  // window goes down first, as a buffer cannot be smaller than its window.
  if (info.dwSize.X != cols || info.dwSize.Y != rows) {
    const SMALL_RECT window{0, 0, static_cast<SHORT>(cols - 1), static_cast<SHORT>(rows - 1)};
    SetConsoleWindowInfo(out(), TRUE, &window);
    SetConsoleScreenBufferSize(out(), COORD{static_cast<SHORT>(cols), static_cast<SHORT>(rows)});
    GetConsoleScreenBufferInfo(out(), &info);
  }
  if (info.dwSize.X != cols || info.dwSize.Y != rows) {
    why = "the console is " + std::to_string(info.dwSize.X) + "x" + std::to_string(info.dwSize.Y) + ", not " +
          std::to_string(cols) + "x" + std::to_string(rows);
    return false;
  }
  // Row by row: wine draws a fill that crosses a row end in the buffer only.
  DWORD done = 0;
  for (SHORT r = 0; r < rows; ++r) {
    FillConsoleOutputCharacterA(out(), ' ', static_cast<DWORD>(cols), COORD{0, r}, &done);
    FillConsoleOutputAttribute(out(), 7, static_cast<DWORD>(cols), COORD{0, r}, &done);
  }
  SetConsoleTextAttribute(out(), 7);
  SetConsoleCursorPosition(out(), COORD{0, 0});
  SetConsoleOutputCP(start_cp);
  SetConsoleTitleA("");
  return true;
}

Screen read_console(int cols, int rows) {
  Screen s(cols, rows);
  const auto n = static_cast<DWORD>(cols * rows);
  std::vector<wchar_t> chars(n, L' ');
  std::vector<WORD> attrs(n, 7);
  DWORD got = 0;
  ReadConsoleOutputCharacterW(out(), chars.data(), n, COORD{0, 0}, &got);
  ReadConsoleOutputAttribute(out(), attrs.data(), n, COORD{0, 0}, &got);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const auto i = static_cast<size_t>(r * cols + c);
      s.at(c, r) = ScreenCell{utf8(&chars[i], 1), static_cast<uint8_t>(attrs[i] & 0xFF)};
    }
  }
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(out(), &info))
    s.cursor = platform::Coord{info.dwCursorPosition.X, info.dwCursorPosition.Y};
  wchar_t title[512] = {};
  const DWORD len = GetConsoleTitleW(title, 512);
  s.title = utf8(title, len < 512 ? static_cast<int>(len) : 0);
  return s;
}

}  // namespace kova::contract

#endif  // _WIN32
