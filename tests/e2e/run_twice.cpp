// Runs a table of command lines in one process, twice over, each run on a
// fresh run state, so a test can compare every run with the output of a
// separate process: state left behind by one run shows as a difference.
//
// run_twice TABLE: TABLE holds one command line per line, its arguments
// separated by tabs. After each run a line "@@END@@ <status>" follows.
#include <fstream>
#include <string>
#include <vector>

#include "control/driver.h"
#include "core/run_state.h"
#include "platform/platform.h"
#include "platform/process.h"

namespace {

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out{"kova"};
  if (line.empty()) return out;
  size_t at = 0;
  for (;;) {
    const size_t tab = line.find('\t', at);
    out.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) return out;
    at = tab + 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream table(argv[1], std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(table, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  kova::platform::install(kova::platform::native());
  for (int round = 0; round < 2; ++round) {
    for (const std::string& line : lines) {
      std::vector<std::string> args = split_tabs(line);
      std::vector<char*> ptrs;
      for (auto& a : args) ptrs.push_back(a.data());
      ptrs.push_back(nullptr);
      kova::RunState state;
      kova::install_run_state(&state);
      const int status = kova::run_program_with_status(static_cast<int>(args.size()), ptrs.data());
      kova::install_run_state(nullptr);
      kova::platform::process().write_stdout("\n@@END@@ " + std::to_string(status) + "\n");
    }
  }
  return 0;
}
