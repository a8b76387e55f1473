#include "tree/progress.h"

#include <string>
#include <string_view>

#include "console/driver.h"
#include "console/output.h"
#include "platform/console.h"
#include "platform/platform.h"

namespace kova {

namespace {

constexpr std::string_view kWaitText = "wait; reading directory ";
// A console shows no more than this many counts a second; a tree of tens
// of thousands of directories would otherwise spend its time on them.
constexpr std::chrono::milliseconds kRedrawEvery{20};

// The line cut to the window, the count kept whole: it never wraps, so
// one row holds it and clearing that row takes it all.
std::string fitted_text(const Output& out, const std::string& digits) {
  const int room = out.window_width() - 1 - static_cast<int>(digits.size());
  const size_t keep = room <= 0 ? 0 : (static_cast<size_t>(room) < kWaitText.size() ? room : kWaitText.size());
  return std::string(kWaitText.substr(0, keep)) + digits;
}

}  // namespace

// Where the count starts for count digits (the text before it cut to fit).
int ProgressLine::text_columns(const std::string& digits) const {
  return static_cast<int>(fitted_text(out_, digits).size() - digits.size());
}

void ProgressLine::draw_line() {
  const std::string digits = written_ == 0 && count_ == 0 ? std::string() : std::to_string(count_);
  const std::string text = fitted_text(out_, digits);
  out_.driver().dgotoxy(0, row_);
  out_.driver().dclreol();
  out_.driver().dputs_at(row_, 0, text);
  count_col_ = text_columns(digits);
  drawn_ = static_cast<int>(text.size());
}

void ProgressLine::begin() {
  count_ = written_ = 0;
  if (!shown_) return;
  begun_ = true;
  if (color_) {
    out_.driver().take_screen_change();
    row_ = out_.cursor_row();
    drawn_ = 0;
    draw_line();
  } else {
    out_.stdout_write(fitted_text(out_, ""));
  }
  platform::console().flush();
  out_.flush_output();
  last_ = std::chrono::steady_clock::now();
}

void ProgressLine::show_count(uint32_t directories) {
  count_ = directories;
  if (!begun_) return;
  // The first count at once, later ones at the redraw rate.
  const auto now = std::chrono::steady_clock::now();
  if (written_ != 0 && now - last_ < kRedrawEvery) return;
  last_ = now;
  write_count();
}

void ProgressLine::write_count() {
  written_ = count_;
  const std::string digits = std::to_string(count_);
  if (color_) {
    // A window that changed gets the whole line again, where the
    // terminal has put it; so does a count that no longer fits.
    const bool changed = out_.driver().take_screen_change();
    if (changed || text_columns(digits) != count_col_) {
      if (changed) {
        out_.driver().erase_rewrapped(drawn_);
        row_ = out_.cursor_row();
      }
      draw_line();
    } else {
      out_.driver().dputs_at(row_, count_col_, digits);
    }
    drawn_ = count_col_ + static_cast<int>(digits.size());
    platform::console().flush();
  } else {
    out_.driver().take_screen_change();
    out_.stdout_write("\r" + fitted_text(out_, digits));
    out_.flush_output();
  }
}

bool ProgressLine::escape_pressed() {
  if (!platform::console().kbhit()) return false;
  return (out_.driver().get_key() & 0xFFFF) == 27;
}

void ProgressLine::end() {
  if (!begun_) return;
  begun_ = false;
  if (color_) {
    if (out_.driver().take_screen_change()) {
      out_.driver().erase_rewrapped(drawn_);
      row_ = out_.cursor_row();
    }
    out_.driver().dgotoxy(0, row_);
    out_.driver().dclreol();
    out_.driver().dgotoxy(0, row_);
  } else {
    const size_t len = fitted_text(out_, std::to_string(written_)).size();
    std::string text = "\r";
    text.append(len, ' ');
    text += '\r';
    out_.stdout_write(text);
    out_.flush_output();
  }
}

}  // namespace kova
