// The terminal as the console: ANSI sequences for the screen-buffer calls.
#include "platform/posix/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace kova::platform::posix {

namespace {

void raw_write(std::string_view s) {
  const char* p = s.data();
  size_t left = s.size();
  while (left > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

// Console colour order (blue = 1, red = 4) to ANSI order (red = 1, blue = 4).
int ansi_colour(int c) { return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2); }

}  // namespace

bool Terminal::std_handle_valid(StdHandle which) {
  const int fd = which == StdHandle::kOutput ? STDOUT_FILENO : STDIN_FILENO;
  return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

bool Terminal::screen_buffer_info(ScreenBufferInfo& out) {
  if (isatty(STDOUT_FILENO) != 1) return false;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) {
    ws.ws_col = 80;
    ws.ws_row = 25;
  }
  size_ = Coord{static_cast<int16_t>(ws.ws_col), static_cast<int16_t>(ws.ws_row)};
  out.size = size_;
  out.window = SmallRect{0, 0, static_cast<int16_t>(ws.ws_col - 1), static_cast<int16_t>(ws.ws_row - 1)};
  out.max_window = size_;
  out.cursor = Coord{0, static_cast<int16_t>(ws.ws_row - 1)};
  out.attributes = 7;
  cursor_ = out.cursor;
  return true;
}

bool Terminal::set_title(std::string_view title) {
  if (isatty(STDOUT_FILENO) != 1) return false;
  emit(std::string("\x1b]0;") + std::string(title) + "\x07");
  return true;
}

bool Terminal::get_mode(uint32_t& mode) {
  mode = mode_;
  return isatty(STDOUT_FILENO) == 1;
}

bool Terminal::set_mode(uint32_t mode) {
  mode_ = mode;
  return isatty(STDOUT_FILENO) == 1;
}

void Terminal::set_ctrl_handler(CtrlHandler) {}

void Terminal::set_cursor(Coord pos) {
  cursor_ = pos;
  emit("\x1b[" + std::to_string(pos.y + 1) + ";" + std::to_string(pos.x + 1) + "H");
}

void Terminal::set_attribute(uint16_t attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x0F;
  std::string s = "\x1b[0";
  if (fg != 7) s += ";" + std::to_string((fg & 8 ? 90 : 30) + ansi_colour(fg & 7));
  if (bg != 0) s += ";" + std::to_string((bg & 8 ? 100 : 40) + ansi_colour(bg & 7));
  s += "m";
  emit(s);
}

void Terminal::write(std::string_view bytes) { emit(bytes); }

void Terminal::fill_char(char ch, uint32_t count, Coord from) {
  set_cursor(from);
  emit(std::string(count, ch));
  set_cursor(cursor_);
}

void Terminal::fill_attribute(uint16_t, uint32_t, Coord) {}

void Terminal::scroll(SmallRect, Coord, char, uint16_t fill_attr) {
  set_attribute(fill_attr);
  emit("\x1b[S");
}

void Terminal::set_output_code_page(uint32_t) {}
uint32_t Terminal::output_code_page() { return 65001; }

int Terminal::getch() {
  termios old{};
  const bool tty = tcgetattr(STDIN_FILENO, &old) == 0;
  if (tty) {
    termios raw = old;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  unsigned char c = 0;
  const ssize_t n = ::read(STDIN_FILENO, &c, 1);
  if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &old);
  return n == 1 ? c : 27;
}

bool Terminal::kbhit() { return false; }

void Terminal::emit(std::string_view s) { raw_write(s); }

}  // namespace kova::platform::posix
