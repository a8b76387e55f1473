#include "fake/fake_platform.h"

#include "control/driver.h"
#include "control/exit.h"

namespace kova::fake {

FakePlatform::FakePlatform() : saved_(platform::current()) {
  platform::install(platform::Platform{&fs, &console, &volumes, &services, &services, &services, &services, &services});
  reset_program_state();
}

FakePlatform::~FakePlatform() {
  reset_program_state();
  platform::install(saved_);
}

int FakePlatform::run(const std::vector<std::string>& args) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  try {
    run_program(static_cast<int>(copy.size()), argv.data());
  } catch (const ExitRequest& e) {
    return e.status;
  }
  return -1;
}

}  // namespace kova::fake
