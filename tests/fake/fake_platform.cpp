/*
 * Puts the fakes in place as the process-wide platform and run state while the object lives, then
 * restores the saved platform and clears the run state, so instances must not overlap.
 */
#include "fake/fake_platform.h"

#include "control/driver.h"

namespace kova::fake {

FakePlatform::FakePlatform() : saved_(platform::current()) {
  platform::install(platform::Platform{&fs, &console, &volumes, &services, &services, &services, &services, &services});
  install_run_state(&state);
}

FakePlatform::~FakePlatform() {
  install_run_state(nullptr);
  platform::install(saved_);
}

int FakePlatform::run(const std::vector<std::string>& args) {
  // argv needs writable, NUL-terminated strings that outlive the call.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  return run_program_with_status(static_cast<int>(copy.size()), argv.data());
}

}  // namespace kova::fake
