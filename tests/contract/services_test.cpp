// The small services on the fake and on the real backend: what both
// promise, and what only the real one can show (standard output turned
// into a file). Links have a suite of their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "contract/backends.h"
#include "fake/fake_services.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/diagnostics.h"
#include "platform/errors.h"
#include "platform/links.h"
#include "platform/process.h"

namespace kova::contract {
namespace {

struct FakeServicesBackend {
  static constexpr bool kReal = false;
  FakeServicesBackend() : p{nullptr, nullptr, nullptr, &s, &s, &s, &s, &s} {}
  fake::FakeServices s;
  platform::Platform p;
};

struct RealServicesBackend {
  static constexpr bool kReal = true;
  RealPlatform real;
  platform::Platform& p = real.p;
};

template <class B>
class ServicesContract : public ::testing::Test {
 protected:
  B b;
  platform::Platform& p() { return b.p; }
};

using Backends = ::testing::Types<FakeServicesBackend, RealServicesBackend>;
class BackendNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return T::kReal ? "Real" : "Fake";
  }
};
TYPED_TEST_SUITE(ServicesContract, Backends, BackendNames);

// 2026-06-15 12:00:00 UTC in FILETIME ticks.
constexpr uint64_t kMidJune2026 = 134259984000000000ULL;

TYPED_TEST(ServicesContract, ClockGivesLocalCalendarFieldsOrNothing) {
  const auto t = this->p().clock->to_local(kMidJune2026);
  ASSERT_TRUE(t.ok()) << t.error();
  EXPECT_EQ(t->year, 2026);
  EXPECT_EQ(t->month, 6);
  EXPECT_GE(t->day, 14);  // whatever the local offset
  EXPECT_LE(t->day, 16);
  EXPECT_EQ(t->minute % 15, 0);
  EXPECT_EQ(t->second, 0);
  const auto never = this->p().clock->to_local(0x8000000000000000ULL);
  ASSERT_FALSE(never.ok());
  EXPECT_NE(never.error(), 0u);
}

// The ends of the range, where times outside it are clamped to, convert in
// any zone: a listing shows them as dates, never as zeros.
TYPED_TEST(ServicesContract, ClockConvertsBothEndsOfTheRange) {
  const auto first = this->p().clock->to_local(0);
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first->year, 1601);
  EXPECT_EQ(first->month, 1);
  EXPECT_EQ(first->day, 1);
  const auto last = this->p().clock->to_local(0x7FFFFFFFFFFFFFFFULL);
  ASSERT_TRUE(last.ok()) << last.error();
  EXPECT_EQ(last->year, 30828);
  EXPECT_EQ(last->month, 9);
  EXPECT_GE(last->day, 13);
  EXPECT_LE(last->day, 14);
}

// Optical devices exist only where there are drive letters.
constexpr bool kPosix =
#ifdef _WIN32
    false;
#else
    true;
#endif

TYPED_TEST(ServicesContract, MissingVariableAndMissingTargetsFailWithTheirError) {
  EXPECT_FALSE(this->p().process->get_env("KOVA_CONTRACT_UNSET_VARIABLE").has_value());
  const auto target = this->p().links->final_path({"", "no such file"});
  ASSERT_FALSE(target.ok());
  EXPECT_EQ(target.error(), platform::kErrorFileNotFound);
  const auto shortcut = this->p().links->read_shortcut({"", "no such file.lnk"});
  ASSERT_FALSE(shortcut.ok());
  EXPECT_EQ(shortcut.error(), platform::kErrorFileNotFound);

  // No backend here has an optical drive behind this root.
  const auto probe = this->p().devices->get_configuration(kPosix ? "/dev/kova-no-such-drive" : "q:\\");
  ASSERT_FALSE(probe.ok());
  EXPECT_NE(probe.error(), 0u);
  if (TypeParam::kReal && kPosix) {
    EXPECT_EQ(probe.error(), platform::kErrorFileNotFound);
  }
}

// The fake's scripted answers keep the size of the real command's.
TEST(FakeServices, ConfigurationAnswersHaveTheCommandsLength) {
  fake::FakeServices s;
  s.configurations["d:\\"] = {0, 0, 0, 8};
  const auto answer = s.get_configuration("d:\\");
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer->size(), platform::kConfigurationBytes);
  EXPECT_EQ((*answer)[3], 8);
  EXPECT_FALSE(s.get_configuration("D:\\").ok());
}

// What only the real system can show.
class RealServices : public ::testing::Test {
 protected:
  RealBackend files;
  RealPlatform real;
  platform::Platform& p = real.p;
};

void set_variable(const char* name, const std::string& value) {
#ifdef _WIN32
  SetEnvironmentVariableA(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

TEST_F(RealServices, EnvironmentValuesComeBackWhole) {
  const std::string long_value(3000, 'v');
  set_variable("KOVA_CONTRACT_VAR", long_value);
  EXPECT_EQ(p.process->get_env("KOVA_CONTRACT_VAR"), long_value);
  set_variable("KOVA_CONTRACT_VAR", "");
  EXPECT_EQ(p.process->get_env("KOVA_CONTRACT_VAR"), std::string());
}

#ifndef _WIN32
TEST_F(RealServices, ConfigurationFolderIsAnAbsolutePathOrNone) {
  struct Case {
    const char* xdg;  // nullptr: not set
    const char* home;
    const char* folder;
  };
  const Case cases[] = {
      {"/x/cfg", "/h", "/x/cfg/kova"},
      {"rel", "/h", "/h/.config/kova"},  // a relative XDG_CONFIG_HOME counts as unset
      {nullptr, "/h", "/h/.config/kova"},
      {nullptr, "rel/home", ""},  // no folder made below the current directory
      {nullptr, "   ", ""},
      {nullptr, "", ""},
  };
  const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
  const char* old_home = std::getenv("HOME");
  const std::string saved_xdg = old_xdg != nullptr ? old_xdg : "";
  const std::string saved_home = old_home != nullptr ? old_home : "";
  for (const auto& c : cases) {
    if (c.xdg != nullptr) {
      setenv("XDG_CONFIG_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    setenv("HOME", c.home, 1);
    EXPECT_EQ(p.process->user_config_dir(), c.folder) << (c.xdg != nullptr ? c.xdg : "-") << " " << c.home;
  }
  if (old_xdg != nullptr) {
    setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  if (old_home != nullptr) {
    setenv("HOME", saved_home.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}
#endif

#ifdef _WIN32
// Standard output pointed at a file for the length of one write.
std::string captured_stdout(platform::Process& process, const std::string& file, const std::string& text) {
  HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "(cannot create)";
  HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, h);
  const bool terminal = process.stdout_is_terminal();
  process.write_stdout(text);
  SetStdHandle(STD_OUTPUT_HANDLE, saved);
  CloseHandle(h);
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return terminal ? "(terminal)" + bytes : bytes;
}

TEST_F(RealServices, StandardOutputTurnsEveryLineFeedIntoCrLf) {
  EXPECT_EQ(captured_stdout(*p.process, files.path("out1"), "a\nb\n\nc\r"), "a\r\nb\r\n\r\nc\r");
  // Past the size of one write: nothing lost or doubled at the seams.
  std::string big;
  std::string expected;
  for (int i = 0; i < 30000; ++i) {
    big += "ab\n";
    expected += "ab\r\n";
  }
  EXPECT_EQ(captured_stdout(*p.process, files.path("out2"), big), expected);
}

TEST_F(RealServices, SystemTextsEndInALineEnd) {
  const std::string text = p.diag->error_text(2);
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(p.diag->error_text(0x7fffabcd), "");
}
#endif

}  // namespace
}  // namespace kova::contract
