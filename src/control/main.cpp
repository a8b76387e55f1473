// kova: a colourful directory lister for the console.
#include <string>
#include <vector>

#include "control/driver.h"
#include "core/run_state.h"
#include "platform/platform.h"
#include "platform/utf.h"

namespace {

int run(int argc, char** argv) {
  kova::platform::install(kova::platform::native());
  kova::RunState state;
  kova::install_run_state(&state);
  return kova::run_program_with_status(argc, argv);
}

}  // namespace

#if defined(_WIN32)
// The command line as the system keeps it, in UTF-16: every argument
// reaches the program whole, in any script, and is UTF-8 from here on.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  args.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) {
    std::u16string unit;
    for (const wchar_t* p = argv[i]; *p != L'\0'; ++p) unit.push_back(static_cast<char16_t>(*p));
    args.push_back(kova::platform::utf8_from_utf16(unit));
  }
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  return run(argc, pointers.data());
}
#else
int main(int argc, char** argv) { return run(argc, argv); }
#endif
