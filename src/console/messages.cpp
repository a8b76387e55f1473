#include "console/messages.h"

#include <string>

#include "console/driver.h"
#include "console/output.h"
#include "console/terminal_text.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/process.h"

namespace kova {

void write_message(const Output& out, std::string_view text) {
  // The report so far comes first, on a shared terminal as in a log that
  // takes both streams.
  out.flush_output();
  platform::console().flush();
  const bool terminal = platform::process().stderr_is_terminal();
  std::string line;
  if (terminal) {
    // A console reads the bytes in its own code page, whatever standard
    // output is: a path it cannot hold switches it to UTF-8 where the
    // program may (its output is that console), and is shown with the
    // code page's default character where it may not.
    platform::Console& con = platform::console();
    if (!out.is_redirected() && !con.output_code_page_holds(text)) out.switch_to_utf8_output();
    const bool utf8 = con.output_code_page() == 65001;
    append_safe(line, utf8 ? std::string(text) : con.to_output_code_page(text), utf8, true);
  } else {
    line.assign(text);  // a log keeps the bytes of a name
  }
  // A system text may end in CR: the line end is the platform's alone.
  std::string shown;
  shown.reserve(line.size() + 1);
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\r' && (i + 1 == line.size() || line[i + 1] == '\n')) continue;
    shown.push_back(line[i]);
  }
  shown.push_back('\n');
  platform::process().write_stderr(shown);
  const bool drawing = out.color() && !out.is_redirected();
  if (drawing && terminal) out.driver().dfollow_foreign_text(shown);
}

}  // namespace kova
