// kova: a colourful directory lister for the console.
#include <new>

#include "control/driver.h"
#include "control/exit.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  kova::platform::install(kova::platform::native());
  try {
    kova::run_program(argc, argv);
  } catch (const kova::ExitRequest& e) {
    return e.status;
  } catch (const std::bad_alloc&) {
    try {
      kova::error_exit(kova::kExitNoMemory);
    } catch (const kova::ExitRequest& e) {
      return e.status;
    }
  }
  return 0;
}
