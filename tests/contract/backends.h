// The two file systems the contract suite runs on: the fake, with its tree
// built in memory, and the real backend, on a fresh temporary folder. Both
// give the test a root folder (no trailing separator) and build the same
// tree from paths written with '/'. The real services are fresh objects
// from the backend's own factories, not the process's native() ones.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "fake/fake_fs.h"
#include "platform/backend.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/platform.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace kova::contract {

namespace real = platform::backend;

// Every real service at once, and the Platform that points at them.
struct RealPlatform {
  std::unique_ptr<platform::FileSystem> fs = real::make_file_system();
  std::unique_ptr<platform::Console> console = real::make_console();
  std::unique_ptr<platform::Volumes> volumes = real::make_volumes();
  std::unique_ptr<platform::Devices> devices = real::make_devices();
  std::unique_ptr<platform::Links> links = real::make_links();
  std::unique_ptr<platform::Diagnostics> diag = real::make_diagnostics();
  std::unique_ptr<platform::Clock> clock = real::make_clock();
  std::unique_ptr<platform::Process> process = real::make_process();
  platform::Platform p{fs.get(),    console.get(), volumes.get(), devices.get(),
                       links.get(), diag.get(),    clock.get(),   process.get()};
};

// A result's value, or a text that names the error, for comparisons.
inline std::string value_or_error(const platform::Result<std::string>& r) {
  return r ? *r : "(error " + std::to_string(r.error()) + ")";
}

// Wine stands in for Windows here; where it behaves differently the tests
// accept its answer. It is recognised by the export only its ntdll has.
inline bool running_on_wine() {
#ifdef _WIN32
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

class FakeBackend {
 public:
  static constexpr bool kReal = false;
  platform::FileSystem& fs() { return fs_; }
  const std::string& root() const { return root_; }
  std::string path(const std::string& relative) const { return root_ + '\\' + native(relative); }
  void add_dir(const std::string& relative) { fs_.add_dir(path(relative)); }
  void add_file(const std::string& relative, uint64_t size) { fs_.add_file(path(relative), size); }
  // Like Windows, the fake keeps the attributes an entry was given.
  bool dot_names_hidden() const { return false; }

 private:
  static std::string native(std::string p) {
    for (char& c : p) {
      if (c == '/') c = '\\';
    }
    return p;
  }
  fake::FakeFileSystem fs_;
  std::string root_ = "C:\\WORK\\contract";
};

class RealBackend {
 public:
  static constexpr bool kReal = true;
  RealBackend() : fs_(real::make_file_system()) {
    static int counter = 0;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = std::filesystem::temp_directory_path() /
           ("kova-contract-" + std::to_string(stamp) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(dir_);
    root_ = dir_.string();
  }
  ~RealBackend() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  RealBackend(const RealBackend&) = delete;
  RealBackend& operator=(const RealBackend&) = delete;

  platform::FileSystem& fs() { return *fs_; }
  const std::string& root() const { return root_; }
  std::string path(const std::string& relative) const {
    std::string p = relative;
    for (char& c : p) {
      if (c == '/') c = fs_->separator();
    }
    return root_ + fs_->separator() + p;
  }
  // Names are given in UTF-8 and made through the wide API on Windows.
  void add_dir(const std::string& relative) { std::filesystem::create_directories(real(relative)); }
  void add_file(const std::string& relative, uint64_t size) {
    std::ofstream out(real(relative), std::ios::binary);
    const std::string bytes(static_cast<size_t>(size), 'x');
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // POSIX marks dot names hidden as the wine drives do; Windows itself
  // never does.
  bool dot_names_hidden() const { return fs_->separator() == '/' || running_on_wine(); }

 private:
  std::filesystem::path real(const std::string& relative) const {
    const std::u8string u8(relative.begin(), relative.end());
    return dir_ / std::filesystem::path(u8);
  }
  std::unique_ptr<platform::FileSystem> fs_;
  std::filesystem::path dir_;
  std::string root_;
};

}  // namespace kova::contract
