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
constexpr int kCountColumn = 24;  // just behind the text
// A console shows no more than this many counts a second; a tree of tens
// of thousands of directories would otherwise spend its time on them.
constexpr std::chrono::milliseconds kRedrawEvery{20};

}  // namespace

void ProgressLine::begin() {
  count_ = written_ = 0;
  if (!shown_) return;
  begun_ = true;
  if (colour_) {
    row_ = cursor_row();
    dputs_at(row_, 0, kWaitText);
  } else {
    stdout_write(kWaitText);
  }
  platform::console().flush();
  flush_output();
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
  if (colour_) {
    dputs_at(row_, kCountColumn, digits);
    platform::console().flush();
  } else {
    std::string text = "\r";
    text += kWaitText;
    text += digits;
    stdout_write(text);
    flush_output();
  }
}

bool ProgressLine::escape_pressed() {
  if (!platform::console().kbhit()) return false;
  return (get_key() & 0xFFFF) == 27;
}

void ProgressLine::end() {
  if (!begun_) return;
  begun_ = false;
  if (colour_) {
    dgotoxy(0, row_);
    dclreol();
    dgotoxy(0, row_);
  } else {
    const size_t len = kWaitText.size() + std::to_string(written_).size();
    std::string text = "\r";
    text.append(len, ' ');
    text += '\r';
    stdout_write(text);
    flush_output();
  }
}

}  // namespace kova
