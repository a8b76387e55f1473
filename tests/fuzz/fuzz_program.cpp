// The whole program over the fake platform. The input chooses the window
// (or redirected output), the configuration file, the environment
// variable, the arguments, the folder's entries and the keys typed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kova::fuzz::Input in(data, size);
  kova::fake::FakePlatform p;
  const uint8_t cols = in.byte();
  const uint8_t rows = in.byte();
  const uint8_t flags = in.byte();
  if (rows != 0) p.console.attach(cols % 200 + 1, rows % 60 + 1);
  if ((flags & 1) != 0) p.console.code_page = 65001;
  p.services.terminal = (flags & 2) != 0;

  p.fs.add_file("C:\\WORK\\kova.ini").content = in.field();
  if ((flags & 4) != 0) p.services.env["kova"] = in.field();
  std::vector<std::string> args = {"C:\\BIN\\kova.exe"};
  for (std::string a : {in.field()}) {
    size_t start = 0;
    for (size_t i = 0; i <= a.size(); ++i) {
      if (i == a.size() || a[i] == '\x01') {
        if (i > start) args.push_back(a.substr(start, i - start));
        start = i + 1;
      }
    }
  }
  const std::string keys = in.field();
  for (const char k : keys) p.console.keys.push_back(static_cast<uint8_t>(k));
  // The rest: entries, each a name and then attributes, size and time.
  for (int n = 0; n < 64 && !in.empty(); ++n) {
    const std::string name = in.field();
    const uint8_t attrs = in.byte();
    const uint64_t size_bytes = in.number(in.byte() % 9);
    const uint64_t time = in.number(8);
    if (name.empty()) continue;
    const std::string path = "C:\\WORK\\" + name;
    if ((attrs & 0x10) != 0) {
      p.fs.add_dir(path).attributes = attrs;
    } else {
      kova::fake::FakeNode& node = p.fs.add_file(path, size_bytes, time);
      node.attributes = attrs;
    }
  }
  p.run(args);
  return 0;
}
