// The Win32 console. Keys are read as console input events rather than
// through the run-time library's _getch: wine's _getch never sees Escape,
// and the events give the same codes that _getch gives on Windows.
#include <windows.h>

#include <deque>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/win32/code_page.h"
#include "platform/win32/wide.h"

namespace kova::platform::win32 {

namespace {

HANDLE out() { return GetStdHandle(STD_OUTPUT_HANDLE); }

COORD to_coord(Coord c) { return COORD{c.x, c.y}; }

CtrlHandler g_handler = nullptr;

// The system calls this on its own thread; FALSE hands the event on to the
// next handler, by default the one that ends the process.
BOOL WINAPI ctrl_trampoline(DWORD event) {
  if (g_handler != nullptr) g_handler(static_cast<uint32_t>(event));
  return FALSE;
}

// Extended keys: the second code is the key's scan code; the navigation
// keys and F11, F12 come with 224 first, F1 to F10 with 0.
bool extended_code(WORD vk, int& prefix, int& code) {
  struct Key {
    WORD vk;
    int prefix;
    int code;
  };
  static constexpr Key kKeys[] = {
      {VK_UP, 0xE0, 0x48},     {VK_DOWN, 0xE0, 0x50},   {VK_LEFT, 0xE0, 0x4B},  {VK_RIGHT, 0xE0, 0x4D},
      {VK_HOME, 0xE0, 0x47},   {VK_END, 0xE0, 0x4F},    {VK_PRIOR, 0xE0, 0x49}, {VK_NEXT, 0xE0, 0x51},
      {VK_INSERT, 0xE0, 0x52}, {VK_DELETE, 0xE0, 0x53}, {VK_F11, 0xE0, 0x85},   {VK_F12, 0xE0, 0x86},
  };
  for (const Key& k : kKeys) {
    if (k.vk == vk) {
      prefix = k.prefix;
      code = k.code;
      return true;
    }
  }
  if (vk >= VK_F1 && vk <= VK_F10) {
    prefix = 0;
    code = 0x3B + (vk - VK_F1);
    return true;
  }
  return false;
}

// The codes of one input event: none for anything but a key going down that
// gives a character, Escape or an extended key (Shift, Ctrl and the like
// give none, as with _getch).
void key_codes(const INPUT_RECORD& rec, std::deque<int>& codes) {
  if (rec.EventType != KEY_EVENT || !rec.Event.KeyEvent.bKeyDown) return;
  const KEY_EVENT_RECORD& key = rec.Event.KeyEvent;
  // Wine delivers Escape with no character.
  if (key.wVirtualKeyCode == VK_ESCAPE) {
    codes.push_back(27);
    return;
  }
  const wchar_t ch = key.uChar.UnicodeChar;
  if (ch != 0) {
    // The character in the console's input code page, byte by byte.
    char bytes[8];
    const int n = WideCharToMultiByte(GetConsoleCP(), 0, &ch, 1, bytes, sizeof bytes, nullptr, nullptr);
    if (n <= 0) {
      codes.push_back('?');
      return;
    }
    for (int i = 0; i < n; ++i) codes.push_back(static_cast<unsigned char>(bytes[i]));
    return;
  }
  int prefix = 0;
  int code = 0;
  if (extended_code(key.wVirtualKeyCode, prefix, code)) {
    codes.push_back(prefix);
    codes.push_back(code);
  }
}

Status last_error_status() { return Error{GetLastError()}; }

// The screen-buffer calls on standard output, keys read as console input
// events.
class WinConsole final : public Console {
 public:
  Status std_handle_valid(StdHandle which) override;
  Result<ScreenBufferInfo> screen_buffer_info() override;
  Status set_title(std::string_view title) override;
  Result<uint32_t> get_mode() override;
  Status set_mode(uint32_t mode) override;
  void set_ctrl_handler(CtrlHandler handler) override;
  void set_cursor(Coord pos) override;
  void set_attribute(uint16_t attr) override;
  void write(std::string_view bytes) override;
  void fill_char(char ch, uint32_t count, Coord from) override;
  void fill_attribute(uint16_t attr, uint32_t count, Coord from) override;
  void scroll(SmallRect src, Coord dest, char fill_char, uint16_t fill_attr) override;
  void set_output_code_page(uint32_t cp) override;
  uint32_t output_code_page() override;
  std::string to_output_code_page(std::string_view utf8) override {
    return to_code_page(console_output_code_page(), utf8);
  }
  bool output_code_page_holds(std::string_view utf8) override {
    return code_page_holds(console_output_code_page(), utf8);
  }
  int getch() override;
  bool kbhit() override;

 private:
  void* input();  // the console's input buffer (a HANDLE)
  void* input_ = nullptr;
  bool input_tried_ = false;
  std::deque<int> codes_;  // the codes of a key not yet returned
};

Status WinConsole::std_handle_valid(StdHandle which) {
  if (GetStdHandle(which == StdHandle::kOutput ? STD_OUTPUT_HANDLE : STD_INPUT_HANDLE) == INVALID_HANDLE_VALUE) {
    return last_error_status();
  }
  return ok_status();
}

Result<ScreenBufferInfo> WinConsole::screen_buffer_info() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(out(), &info)) return Error{GetLastError()};
  ScreenBufferInfo result;
  result.size = Coord{info.dwSize.X, info.dwSize.Y};
  result.cursor = Coord{info.dwCursorPosition.X, info.dwCursorPosition.Y};
  result.attributes = info.wAttributes;
  result.window = SmallRect{info.srWindow.Left, info.srWindow.Top, info.srWindow.Right, info.srWindow.Bottom};
  result.max_window = Coord{info.dwMaximumWindowSize.X, info.dwMaximumWindowSize.Y};
  input();  // from the start on, keys reach the input events (see input())
  return result;
}

Status WinConsole::set_title(std::string_view title) {
  const Result<std::wstring> w = to_wide(title);
  if (!w) return Error{w.error()};
  if (!SetConsoleTitleW(w->c_str())) return last_error_status();
  return ok_status();
}

Result<uint32_t> WinConsole::get_mode() {
  DWORD m = 0;
  if (!GetConsoleMode(out(), &m)) return Error{GetLastError()};
  return static_cast<uint32_t>(m);
}

Status WinConsole::set_mode(uint32_t mode) {
  if (!SetConsoleMode(out(), mode)) return last_error_status();
  return ok_status();
}

void WinConsole::set_ctrl_handler(CtrlHandler handler) {
  g_handler = handler;
  SetConsoleCtrlHandler(ctrl_trampoline, TRUE);
}

void WinConsole::set_cursor(Coord pos) { SetConsoleCursorPosition(out(), to_coord(pos)); }

void WinConsole::set_attribute(uint16_t attr) { SetConsoleTextAttribute(out(), attr); }

void WinConsole::write(std::string_view bytes) {
  DWORD written = 0;
  WriteFile(out(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void WinConsole::fill_char(char ch, uint32_t count, Coord from) {
  DWORD done = 0;
  FillConsoleOutputCharacterA(out(), ch, count, to_coord(from), &done);
}

void WinConsole::fill_attribute(uint16_t attr, uint32_t count, Coord from) {
  DWORD done = 0;
  FillConsoleOutputAttribute(out(), attr, count, to_coord(from), &done);
}

void WinConsole::scroll(SmallRect src, Coord dest, char fill_char, uint16_t fill_attr) {
  const SMALL_RECT rect{src.left, src.top, src.right, src.bottom};
  CHAR_INFO fill;
  fill.Char.AsciiChar = fill_char;
  fill.Attributes = fill_attr;
  ScrollConsoleScreenBufferA(out(), &rect, nullptr, to_coord(dest), &fill);
}

void WinConsole::set_output_code_page(uint32_t cp) {
  if (SetConsoleOutputCP(cp)) set_console_output_code_page(cp);
}
uint32_t WinConsole::output_code_page() { return console_output_code_page(); }

// The console's own input buffer, as _getch reads it, also when standard
// input is redirected. Wine's console reads the terminal only once somebody
// waits on the input: a wait of no time at start lets keys typed early
// reach the events instead of being echoed.
void* WinConsole::input() {
  if (input_tried_) return input_;
  input_tried_ = true;
  HANDLE in = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) in = GetStdHandle(STD_INPUT_HANDLE);
  if (in == INVALID_HANDLE_VALUE) in = nullptr;
  if (in != nullptr) WaitForSingleObject(in, 0);
  input_ = in;
  return input_;
}

int WinConsole::getch() {
  HANDLE in = input();
  while (codes_.empty()) {
    INPUT_RECORD rec;
    DWORD got = 0;
    if (in == nullptr || !ReadConsoleInputW(in, &rec, 1, &got)) return -1;  // no keyboard: end of input
    if (got == 1) key_codes(rec, codes_);
  }
  const int c = codes_.front();
  codes_.pop_front();
  return c;
}

bool WinConsole::kbhit() {
  if (!codes_.empty()) return true;
  HANDLE in = input();
  if (in == nullptr) return false;
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(in, &waiting) || waiting == 0) return false;
    INPUT_RECORD rec;
    DWORD got = 0;
    if (!PeekConsoleInputW(in, &rec, 1, &got) || got == 0) return false;
    std::deque<int> codes;
    key_codes(rec, codes);
    if (!codes.empty()) return true;
    // Key releases, mouse and focus events: no key, out of the way.
    ReadConsoleInputW(in, &rec, 1, &got);
  }
}

}  // namespace

}  // namespace kova::platform::win32

namespace kova::platform::backend {

std::unique_ptr<Console> make_console() { return std::make_unique<win32::WinConsole>(); }

}  // namespace kova::platform::backend
