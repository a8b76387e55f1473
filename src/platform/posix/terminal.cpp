// The terminal as the console. Output goes out as ANSI sequences in one
// buffer, written before every read and at exit; the cursor is modelled as
// the Win32 console moves it (on to the next row as soon as a row is full),
// so the screen driver above finds the console it was written for.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/char_width.h"
#include "platform/common/key_sequence.h"
#include "platform/posix/terminal_modes.h"
#include "platform/utf.h"

namespace kova::platform::posix {

namespace {

constexpr size_t kFlushAt = 1 << 16;
constexpr int kAnswerWaitMs = 150;       // for the cursor position report
constexpr int kKnownAnswerWaitMs = 500;  // from a terminal that answered before
constexpr int kSequenceWaitMs = 40;      // for the rest of a key's sequence
// An answer still due at exit is waited for until this long after the
// question, so that it is not left for the shell; a terminal that never
// answers costs a run no more than this, once.
constexpr int kAnswerWindowMs = 700;
// While a key is awaited, how often a change of the screen is looked for
// (a signal may reach another thread than the waiting one).
constexpr int kKeyWaitSliceMs = 100;

void raw_write(std::string_view s) { write_all(s.data(), s.size()); }

// Console colour order (blue = 1, red = 4) to ANSI order (red = 1, blue = 4).
int ansi_color(int c) { return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2); }

// As wine draws a console attribute: foreground 7 and background 0 are the
// terminal's own colours (a light theme stays light), the intensity bits
// give the bright colours, bits above the low byte are not drawn.
std::string sgr(uint16_t attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x0F;
  std::string s = "\x1b[0";
  if (fg != 7) s += ";" + std::to_string((fg & 8 ? 90 : 30) + ansi_color(fg & 7));
  if (bg != 0) s += ";" + std::to_string((bg & 8 ? 100 : 40) + ansi_color(bg & 7));
  s += "m";
  return s;
}

int16_t clamp_size(unsigned v, int16_t fallback) {
  if (v == 0) return fallback;
  return static_cast<int16_t>(v > 4096 ? 4096 : v);
}

// A dumb terminal shows what it does not understand as text: it gets no
// query to answer and no title.
bool dumb_terminal() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::strcmp(term, "dumb") == 0;
}

long long now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The terminal on standard output as the console: a screen buffer the size
// of the window, written with ANSI sequences, and a keyboard read raw.
class Terminal final : public Console {
 public:
  Terminal() = default;
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  Status std_handle_valid(StdHandle which) override;
  const char* std_output_name() const override { return "standard output"; }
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
  int getch() override;
  bool kbhit() override;
  void flush() override;
  bool shell_starts_at_cursor() override { return true; }
  bool locate_cursor() override;
  bool screen_changed() override;

 private:
  struct Fill {
    bool pending = false;
    char ch = ' ';
    uint32_t count = 0;
    Coord from;
  };

  enum class Answers { kUnknown, kYes, kNo };

  void open();
  bool ask_cursor_position();
  bool take_position_answer(bool apply);
  void read_window_size();
  void refresh_window();
  void discard_late_answer();
  void emit(std::string_view s);
  void emit_attr(uint16_t attr);
  void emit_cursor(Coord pos);
  void draw_fill(uint16_t attr);
  void commit_fill();
  void advance(std::string_view bytes);
  bool read_more(int timeout_ms, bool watch_screen = false);
  void read_key();
  void drop_rest_of_paste();

  bool opened_ = false;
  bool is_terminal_ = false;
  int in_fd_ = -1;  // the terminal's keyboard, -1 when there is none
  bool own_in_fd_ = false;
  uint32_t mode_ = 3;
  uint16_t attr_ = 7;        // the current attribute of the console
  uint16_t drawn_attr_ = 7;  // what the terminal's colours now show
  Coord cursor_{};           // where the console's cursor stands
  Coord size_{};
  bool title_pushed_ = false;
  bool answer_due_ = false;              // the cursor query is still unanswered
  long long asked_at_ = 0;               // when it was sent
  Answers answers_ = Answers::kUnknown;  // whether the terminal answers it
  bool key_mode_ = false;                // keys are read one by one, unechoed
  bool cursor_known_ = false;            // cursor_ is where the terminal has it
  bool refresh_due_ = false;             // the window or the screen changed
  bool interrupted_ = false;             // the wait for a key ended for a change
  bool in_paste_ = false;                // the paste counted as a key goes on
  bool dumb_ = false;                    // shows every sequence as text: none is sent
  Fill fill_;
  std::string out_;        // sequences and text not yet written
  std::string in_;         // bytes read but not yet decoded
  std::deque<int> codes_;  // the second code of an extended key
};

}  // namespace

Terminal::~Terminal() {
  if (!opened_ || !is_terminal_) return;
  flush();
  std::string tail;
  if (drawn_attr_ != 7) tail += "\x1b[0m";
  if (title_pushed_) tail += "\x1b[23;0t";
  raw_write(tail);
  discard_late_answer();
  leave_key_mode();
  if (own_in_fd_) ::close(in_fd_);
}

Status Terminal::std_handle_valid(StdHandle which) {
  const int fd = which == StdHandle::kOutput ? STDOUT_FILENO : STDIN_FILENO;
  if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) return Error{EBADF};
  return ok_status();
}

void Terminal::read_window_size() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) ws = winsize{};
  size_ = Coord{clamp_size(ws.ws_col, 80), clamp_size(ws.ws_row, 25)};
}

void Terminal::open() {
  opened_ = true;
  is_terminal_ = isatty(STDOUT_FILENO) == 1;
  if (!is_terminal_) return;
  dumb_ = dumb_terminal();
  note_dumb_terminal(dumb_);
  read_window_size();
  // Until it is needed and asked for, the cursor is taken to be on the
  // last row, so the first line advance scrolls and nothing on the screen
  // is overwritten.
  cursor_ = Coord{0, static_cast<int16_t>(size_.y - 1)};
  if (isatty(STDIN_FILENO) == 1) {
    in_fd_ = STDIN_FILENO;
  } else {
    in_fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    own_in_fd_ = in_fd_ >= 0;
  }
  // A background job that changed the modes or asked the terminal would be
  // stopped for it; it leaves the keyboard as it is.
  const bool foreground = in_fd_ >= 0 && tcgetpgrp(in_fd_) == getpgrp();
  key_mode_ = enter_key_mode(foreground ? in_fd_ : -1);
}

// Asked only where the screen driver needs the row (no cleared screen
// before its first line), never for a dumb terminal, and no more once
// the terminal has let a question go unanswered.
bool Terminal::locate_cursor() {
  if (!opened_) open();
  if (!is_terminal_ || cursor_known_) return false;
  cursor_known_ = true;
  return ask_cursor_position();
}

bool Terminal::screen_changed() {
  if (!take_screen_change()) return false;
  refresh_due_ = true;
  return true;
}

// The window as it now is, and the cursor in it: asked again where the
// terminal answers; else kept where it was, within the window.
void Terminal::refresh_window() {
  refresh_due_ = false;
  flush();
  read_window_size();
  if (cursor_.x >= size_.x) cursor_.x = static_cast<int16_t>(size_.x - 1);
  if (cursor_.y >= size_.y) cursor_.y = static_cast<int16_t>(size_.y - 1);
  cursor_known_ = ask_cursor_position();
}

// ESC [ row ; column R, looked for among whatever else arrives (keys typed
// early stay for getch). The first answer found is taken out of the input;
// apply: it gives the cursor's place (a late one no longer does).
bool Terminal::take_position_answer(bool apply) {
  for (size_t at = in_.find("\x1b["); at != std::string::npos; at = in_.find("\x1b[", at + 1)) {
    size_t i = at + 2;
    long numbers[2] = {0, 0};
    int which = 0;
    bool digits = false;
    for (; i < in_.size() && i < at + 16; ++i) {
      const char c = in_[i];
      if (c >= '0' && c <= '9') {
        numbers[which] = numbers[which] * 10 + (c - '0');
        digits = true;
      } else if (c == ';' && which == 0 && digits) {
        which = 1;
        digits = false;
      } else {
        break;
      }
    }
    if (i < in_.size() && in_[i] == 'R' && which == 1 && digits) {
      if (apply) {
        const long row = numbers[0] < 1 ? 1 : (numbers[0] > size_.y ? size_.y : numbers[0]);
        const long col = numbers[1] < 1 ? 1 : (numbers[1] > size_.x ? size_.x : numbers[1]);
        cursor_ = Coord{static_cast<int16_t>(col - 1), static_cast<int16_t>(row - 1)};
      }
      in_.erase(at, i + 1 - at);
      answer_due_ = false;
      note_answer_due(-1);
      return true;
    }
  }
  return false;
}

bool Terminal::ask_cursor_position() {
  if (!key_mode_ || dumb_ || answers_ == Answers::kNo) return false;
  if (!answer_due_) {
    emit("\x1b[6n");
    flush();
    answer_due_ = true;
    asked_at_ = now_ms();
    note_answer_due(in_fd_);
  }
  // A terminal that has answered before answers again, if later while it
  // catches up with a screenful of output and a new window size.
  const long long deadline = now_ms() + (answers_ == Answers::kYes ? kKnownAnswerWaitMs : kAnswerWaitMs);
  for (;;) {
    if (take_position_answer(true)) {
      answers_ = Answers::kYes;
      return true;
    }
    const long long left = deadline - now_ms();
    if (left <= 0 || !read_more(static_cast<int>(left))) break;
  }
  answers_ = Answers::kNo;
  return false;
}

// A slow link may answer after the wait: before the terminal's modes go
// back, the answer is read and dropped, waited for until the question's
// window has passed (a run that took longer waits no more), or the shell
// would read it as typed input.
void Terminal::discard_late_answer() {
  if (!answer_due_) return;
  const long long deadline = asked_at_ + kAnswerWindowMs;
  for (;;) {
    if (take_position_answer(false)) return;
    const long long left = deadline - now_ms();
    if (!read_more(left > 0 ? static_cast<int>(left) : 0)) return;
  }
}

Result<ScreenBufferInfo> Terminal::screen_buffer_info() {
  if (!opened_) open();
  if (!is_terminal_) return Error{ENOTTY};
  commit_fill();
  if (refresh_due_) refresh_window();
  ScreenBufferInfo out;
  out.size = size_;
  out.cursor = cursor_;
  out.attributes = attr_;
  out.window = SmallRect{0, 0, static_cast<int16_t>(size_.x - 1), static_cast<int16_t>(size_.y - 1)};
  out.max_window = size_;
  return out;
}

Status Terminal::set_title(std::string_view title) {
  if (isatty(STDOUT_FILENO) != 1 || dumb_terminal()) return Error{ENOTTY};
  // The terminal's own title goes on its title stack, to come back at exit.
  if (!title_pushed_) {
    emit("\x1b[22;0t");
    title_pushed_ = true;
  }
  std::string seq = "\x1b]0;";
  for (char c : title) seq.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
  seq += "\x07";
  emit(seq);
  note_title(seq);
  return ok_status();
}

Result<uint32_t> Terminal::get_mode() {
  if (!is_terminal_ && isatty(STDOUT_FILENO) != 1) return Error{ENOTTY};
  return mode_;
}

Status Terminal::set_mode(uint32_t mode) {
  mode_ = mode;
  if (!is_terminal_ && isatty(STDOUT_FILENO) != 1) return Error{ENOTTY};
  return ok_status();
}

// The signals are handled since the terminal was opened; the output mode
// that the console's handler sets has nothing to put back on a terminal.
void Terminal::set_ctrl_handler(CtrlHandler) {}

void Terminal::set_cursor(Coord pos) {
  commit_fill();
  if (pos.x < 0 || pos.y < 0 || pos.x >= size_.x || pos.y >= size_.y) return;  // as the console refuses it
  cursor_ = pos;
  cursor_known_ = true;
  emit_cursor(pos);
}

void Terminal::set_attribute(uint16_t attr) {
  commit_fill();
  attr_ = attr;
}

void Terminal::write(std::string_view bytes) {
  commit_fill();
  emit_attr(attr_);
  emit(bytes);
  advance(bytes);
}

// The cursor as the console moves it: one column per character (two for a
// character beyond the 16-bit range, as names are measured), on to the next
// row as soon as a row is full and a scroll past the last row. A terminal
// keeps its cursor on a full row until the next character comes; a line
// end takes it where the console's cursor already is.
void Terminal::advance(std::string_view bytes) {
  if (size_.x <= 0) return;
  int x = cursor_.x;
  int y = cursor_.y;
  bool at_row_end = false;
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    size_t len = 1;
    int units = 0;
    if (b == '\r' || b == '\n') {
      x = 0;
      if (b == '\n' && y + 1 < size_.y) ++y;
    } else if (b >= 0x80) {
      const Utf8Step st = utf8_step(bytes, i);
      len = st.len;
      // Terminal columns: two for a wide character, none for a mark
      // that combines with the one before.
      units = st.valid ? char_columns(st.code) : 1;
      if (units == 2 && x + 2 > size_.x && x < size_.x) {
        // No room for it in the last cell: the terminal wraps first.
        x = 0;
        if (y + 1 < size_.y) ++y;
      }
    } else if (b >= 0x20 && b != 0x7F) {
      units = 1;
    }
    i += len;
    at_row_end = false;
    for (x += units; x >= size_.x; x -= size_.x) {
      if (y + 1 < size_.y) ++y;
      at_row_end = x - size_.x == 0;
    }
  }
  if (at_row_end) emit("\r\n");
  cursor_ = Coord{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

void Terminal::fill_char(char ch, uint32_t count, Coord from) {
  commit_fill();
  fill_ = Fill{true, ch, count, from};
}

// A terminal cannot colour cells without writing them: a fill of
// characters waits for the fill of attributes over the same cells and both
// are drawn together.
void Terminal::fill_attribute(uint16_t attr, uint32_t count, Coord from) {
  if (fill_.pending && fill_.count == count && fill_.from.x == from.x && fill_.from.y == from.y) {
    draw_fill(attr);
    fill_.pending = false;
    return;
  }
  commit_fill();
}

void Terminal::commit_fill() {
  if (!fill_.pending) return;
  fill_.pending = false;
  draw_fill(attr_);
}

void Terminal::draw_fill(uint16_t attr) {
  if (dumb_) return;  // cells cannot be reached there without moving the cursor
  const Coord from = fill_.from;
  if (from.x < 0 || from.y < 0 || from.x >= size_.x || from.y >= size_.y) return;
  const uint32_t cells_left = static_cast<uint32_t>((size_.y - from.y) * size_.x - from.x);
  const uint32_t n = fill_.count < cells_left ? fill_.count : cells_left;
  const auto b = static_cast<unsigned char>(fill_.ch);
  const char ch = b < 0x20 || b >= 0x7F ? ' ' : fill_.ch;
  emit_cursor(from);
  emit_attr(attr);
  emit(std::string(n, ch));
  emit_cursor(cursor_);
}

// Only whole rows moving up, the one scroll the screen driver asks for;
// line feeds at the bottom keep the lines in the terminal's history.
void Terminal::scroll(SmallRect src, Coord dest, char, uint16_t fill_attr) {
  commit_fill();
  if (src.left != 0 || src.right < size_.x - 1 || dest.x != 0 || dest.y >= src.top || dest.y < 0) return;
  const int top = dest.y;
  const int bottom = src.bottom < size_.y ? src.bottom : size_.y - 1;
  if (bottom <= top) return;
  const int lines = src.top - dest.y;
  if (dumb_) {
    emit(std::string(static_cast<size_t>(lines), '\n'));
    return;
  }
  const bool whole = top == 0 && bottom == size_.y - 1;
  emit_attr(fill_attr);
  if (!whole) emit("\x1b[" + std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r");
  emit_cursor(Coord{0, static_cast<int16_t>(bottom)});
  emit(std::string(static_cast<size_t>(lines), '\n'));
  if (!whole) emit("\x1b[r");
  emit_cursor(cursor_);
}

void Terminal::set_output_code_page(uint32_t) {}
uint32_t Terminal::output_code_page() { return 65001; }

// watch_screen: the wait (timeout -1) ends, false, when the screen changes.
bool Terminal::read_more(int timeout_ms, bool watch_screen) {
  if (in_fd_ < 0) return false;
  for (;;) {
    if (watch_screen && screen_change_pending()) {
      interrupted_ = true;
      return false;
    }
    pollfd p{in_fd_, POLLIN, 0};
    const int r = poll(&p, 1, watch_screen ? kKeyWaitSliceMs : timeout_ms);
    if (r < 0 && errno == EINTR) continue;
    if (r == 0 && watch_screen) continue;
    if (r <= 0) return false;
    char buf[256];
    const ssize_t n = ::read(in_fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    in_.append(buf, static_cast<size_t>(n));
    return true;
  }
}

// A long paste was counted as one key when it began: what is left of it,
// up to its end marker, is dropped as it comes (keeping a marker's start).
void Terminal::drop_rest_of_paste() {
  if (!in_paste_) return;
  const size_t end = in_.find(kPasteEndMarker);
  if (end != std::string::npos) {
    in_.erase(0, end + kPasteEndMarker.size());
    in_paste_ = false;
  } else if (in_.size() >= kPasteEndMarker.size()) {
    in_.erase(0, in_.size() - (kPasteEndMarker.size() - 1));
  }
}

// One key from the bytes read (more are read while a sequence may go on);
// its codes go to codes_. Nothing when the keyboard is gone.
void Terminal::read_key() {
  for (;;) {
    if (in_.empty() && !read_more(-1, true)) return;
    if (answer_due_) take_position_answer(false);
    drop_rest_of_paste();
    if (in_.empty() || in_paste_) {
      if (in_paste_ && !read_more(-1, true)) return;
      continue;
    }
    KeyDecode d = decode_key(in_, true);
    while (d.kind == KeyDecode::Kind::kIncomplete) {
      d = decode_key(in_, read_more(kSequenceWaitMs));
    }
    in_.erase(0, d.consumed > 0 ? d.consumed : 1);
    in_paste_ = d.paste_open;
    if (d.kind == KeyDecode::Kind::kKey) {
      for (int k = 0; k < d.count; ++k) codes_.push_back(d.codes[k]);
      return;
    }
  }
}

int Terminal::getch() {
  flush();
  if (!opened_) open();
  if (codes_.empty()) {
    interrupted_ = false;
    // A key ends the wait at the prompt; a signal that ends the program
    // erases the prompt's row first.
    note_prompt_shown(cursor_.x > 0);
    read_key();
    note_prompt_shown(false);
    if (codes_.empty() && interrupted_) return kScreenChanged;
  }
  if (codes_.empty()) return -1;  // end of input, as the run-time library reports it
  const int c = codes_.front();
  codes_.pop_front();
  return c;
}

bool Terminal::kbhit() {
  flush();
  if (!opened_) open();
  if (!codes_.empty()) return true;
  for (;;) {
    if (in_.empty() && !read_more(0)) return false;
    drop_rest_of_paste();
    if (in_.empty() || in_paste_) {
      if (!read_more(0)) return false;
      continue;
    }
    KeyDecode d = decode_key(in_, true);
    // A sequence cut short may still turn out to be no key (an answer, an
    // unknown sequence): it is settled as getch would settle it, or getch
    // would wait for a key that kbhit promised.
    while (d.kind == KeyDecode::Kind::kIncomplete) d = decode_key(in_, read_more(kSequenceWaitMs));
    if (d.kind != KeyDecode::Kind::kIgnore) return true;
    in_.erase(0, d.consumed > 0 ? d.consumed : 1);
  }
}

void Terminal::flush() {
  commit_fill();
  // The attribute set last also colours what comes next on standard output.
  if (is_terminal_) emit_attr(attr_);
  if (out_.empty()) return;
  raw_write(out_);
  out_.clear();
  if (!dumb_) note_drawn_color(sgr(drawn_attr_));
}

void Terminal::emit(std::string_view s) {
  out_.append(s);
  if (out_.size() >= kFlushAt) {
    raw_write(out_);
    out_.clear();
    if (!dumb_) note_drawn_color(sgr(drawn_attr_));
  }
}

void Terminal::emit_attr(uint16_t attr) {
  if (dumb_ || (attr & 0xFF) == (drawn_attr_ & 0xFF)) return;
  drawn_attr_ = attr;
  emit(sgr(attr));
}

void Terminal::emit_cursor(Coord pos) {
  if (dumb_) return;
  emit("\x1b[" + std::to_string(pos.y + 1) + ";" + std::to_string(pos.x + 1) + "H");
}

}  // namespace kova::platform::posix

namespace kova::platform::backend {

std::unique_ptr<Console> make_console() { return std::make_unique<posix::Terminal>(); }

}  // namespace kova::platform::backend
