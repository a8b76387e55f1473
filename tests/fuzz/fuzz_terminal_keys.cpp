// The POSIX terminal's keyboard: the input's bytes typed into a real
// pseudo-terminal and read back key by key through the terminal backend
// itself (its reads, its waits for the rest of a sequence, pastes and
// answers), not the decoder alone. Every key must come out as the codes
// the run-time library's _getch gives, and the reads must end.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/backend.h"
#include "platform/console.h"

namespace {

// A pseudo-terminal of the harness's own, in raw mode (the backend does not
// set the modes of a terminal it does not control), and the process's own
// standard input and output kept to be put back after each input.
struct Pty {
  int master = -1;
  int slave = -1;
  int saved_in = -1;
  int saved_out = -1;
  bool ok = false;

  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    const char* name = ptsname(master);
    if (name == nullptr) return;
    slave = open(name, O_RDWR | O_NOCTTY);
    if (slave < 0) return;
    termios t{};
    if (tcgetattr(slave, &t) != 0) return;
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    saved_in = dup(STDIN_FILENO);
    saved_out = dup(STDOUT_FILENO);
    ok = saved_in >= 0 && saved_out >= 0;
  }

  // What the terminal wrote (colours, the title) is read off and dropped,
  // so the pseudo-terminal never fills up.
  void drain() const {
    char buf[4096];
    while (read(master, buf, sizeof buf) > 0) {
    }
  }
};

Pty& pty() {
  static Pty p;
  return p;
}

// The line discipline holds at most 4095 bytes of input that nobody reads.
constexpr size_t kMaxTyped = 4000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Pty& p = pty();
  if (!p.ok) std::abort();
  if (size > kMaxTyped) size = kMaxTyped;
  tcflush(p.slave, TCIOFLUSH);
  p.drain();
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(p.master, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  dup2(p.slave, STDIN_FILENO);
  dup2(p.slave, STDOUT_FILENO);
  {
    std::unique_ptr<kova::platform::Console> terminal = kova::platform::backend::make_console();
    // Only what is there is read: the master stays open, so a read past
    // the typed bytes would wait for ever; kbhit never waits.
    size_t codes = 0;
    while (terminal->kbhit()) {
      const int code = terminal->getch();
      if (code < 0 || code > 255) std::abort();
      // A key takes at least one byte and gives at most two codes.
      if (++codes > 2 * size) std::abort();
    }
  }
  p.drain();
  dup2(p.saved_in, STDIN_FILENO);
  dup2(p.saved_out, STDOUT_FILENO);
  return 0;
}
