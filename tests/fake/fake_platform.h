// Every fake at once, installed as the platform for the life of the object,
// with a fresh run state of its own.
#pragma once

#include <string>
#include <vector>

#include "core/run_state.h"
#include "fake/fake_console.h"
#include "fake/fake_fs.h"
#include "fake/fake_services.h"
#include "platform/platform.h"

namespace kova::fake {

class FakePlatform {
 public:
  FakePlatform();
  ~FakePlatform();
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  // Runs the whole program with these arguments (argv[0] included); returns
  // the exit status. Standard output collects in services.out.
  int run(const std::vector<std::string>& args);

  FakeFileSystem fs;
  FakeConsole console;
  FakeVolumes volumes;
  FakeServices services;
  // A fresh run state for every fake platform: the whole reset.
  RunState state;

 private:
  platform::Platform saved_;
};

}  // namespace kova::fake
