// kova: a colourful directory lister for the console.
#include "control/driver.h"
#include "core/run_state.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  kova::platform::install(kova::platform::native());
  kova::RunState state;
  kova::install_run_state(&state);
  return kova::run_program_with_status(argc, argv);
}
