// Where links lead, on the real backend of each build. Windows writes its
// shortcuts through the shell's link object and reads them back both
// through the shell and through the portable reader; the POSIX build reads
// the shortcuts Windows wrote (checked in) and must give the same texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "contract/backends.h"
#include "platform/common/shell_link.h"
#include "platform/links.h"

#ifdef _WIN32
#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <psapi.h>
#include <shlguid.h>
#include <shobjidl.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kova::contract {
namespace {

// UTF-8 throughout; the wine answers where it stores less than Windows (it
// keeps only the ANSI form of the local path: "??" for the two CJK letters).
struct ShortcutCase {
  const char* file;
  const char* target;  // as given to the link object
  const char* arguments;
  const char* path;  // as read back
};
const ShortcutCase kShortcuts[] = {
    {"target.lnk", "C:\\windows\\notepad.exe", "", "C:\\windows\\notepad.exe"},
    {"explore.lnk", "C:\\windows\\explorer.exe", "/e,\"Z:\\tmp\"", "C:\\windows\\explorer.exe"},
    {"missing.lnk", "Z:\\no\\such\\file.txt", "-x", "Z:\\no\\such\\file.txt"},
    {"unicode.lnk", "C:\\Temp\\d\xC3\xADr \xC3\xBC\\\xE6\x97\xA5\xE6\x9C\xAC.txt", "-x \"\xC3\xBC\"",
     "C:\\Temp\\d\xC3\xADr \xC3\xBC\\??.txt"},
};

class Links : public ::testing::Test {
 protected:
  RealBackend files;
  platform::Platform p = platform::native();
  std::string dir() const { return files.root() + files.path("").back(); }
};

TEST_F(Links, FinalPathOfAFileEndsInItsNameAndAMissingOneFails) {
  files.add_file("target.txt", 1);
  const auto out = p.links->final_path({dir(), "target.txt"});
  ASSERT_TRUE(out.ok());
  EXPECT_TRUE(out->ends_with("target.txt")) << *out;
  EXPECT_FALSE(p.links->final_path({dir(), "gone.txt"}).ok());
}

TEST_F(Links, WhatIsNoShortcutFailsToRead) {
  files.add_file("broken.lnk", 40);
  files.add_file("empty.lnk", 0);
  files.add_dir("folder.lnk");
  for (const char* name : {"broken.lnk", "empty.lnk", "folder.lnk", "absent.lnk"}) {
    EXPECT_FALSE(p.links->read_shortcut({dir(), name}).ok()) << name;
  }
}

// The most memory the process has held so far.
uint64_t peak_memory_bytes() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.PeakWorkingSetSize;
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
#endif
}

// A shortcut is the file's word about its own sizes: a LinkInfoSize of
// 0xFFFFFFFF in a file of 136 bytes must be refused before anything
// believes it (the shell's reader took 4 GB and seconds for it).
TEST_F(Links, AShortcutWhoseSizesLieIsRefusedUnbelieved) {
  std::string bytes(136, '\0');
  const uint8_t clsid[] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
  bytes[0] = 0x4C;  // header size
  std::memcpy(bytes.data() + 4, clsid, sizeof clsid);
  bytes[0x14] = 0x02;                         // flags: link info follows
  std::memset(bytes.data() + 0x4C, 0xFF, 4);  // its size
  {
    std::ofstream out(std::filesystem::path(files.root()) / "lying.lnk", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const uint64_t before = peak_memory_bytes();
  EXPECT_FALSE(p.links->read_shortcut({dir(), "lying.lnk"}).ok());
  EXPECT_LT(peak_memory_bytes(), before + (uint64_t{256} << 20)) << "the size in the file was believed";
}

#ifdef _WIN32
std::vector<uint8_t> file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::filesystem::path under(const RealBackend& b, const std::string& utf8_name) {
  return std::filesystem::path(b.root()) / std::filesystem::path(std::u8string(utf8_name.begin(), utf8_name.end()));
}

std::wstring wide(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring w(static_cast<size_t>(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, w.data(), n);
  w.resize(w.size() - 1);
  return w;
}

// A shortcut written through the shell's link object, with UTF-16 texts.
bool save_shortcut(const std::filesystem::path& lnk, const std::string& target, const std::string& arguments) {
  CoInitialize(nullptr);
  IShellLinkW* link = nullptr;
  bool ok = false;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    ok = SUCCEEDED(link->SetPath(wide(target).c_str())) && SUCCEEDED(link->SetArguments(wide(arguments).c_str())) &&
         SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
         SUCCEEDED(file->Save(lnk.wstring().c_str(), TRUE));
    if (file != nullptr) file->Release();
    link->Release();
  }
  CoUninitialize();
  return ok;
}

// KOVA_SHORTCUT_FIXTURES names a folder that receives the shortcuts made
// here: the POSIX build's checked-in fixtures come from it.
TEST_F(Links, ShortcutsReadTheSameThroughTheShellAndThePortableReader) {
  const char* keep = std::getenv("KOVA_SHORTCUT_FIXTURES");
  for (const ShortcutCase& c : kShortcuts) {
    const std::filesystem::path lnk = under(files, c.file);
    ASSERT_TRUE(save_shortcut(lnk, c.target, c.arguments)) << c.file;
    const auto shell = p.links->read_shortcut({dir(), c.file});
    ASSERT_TRUE(shell.ok()) << c.file << " " << shell.error();
    EXPECT_EQ(shell->path, c.path) << c.file;
    EXPECT_EQ(shell->arguments, c.arguments) << c.file;
    const auto own = platform::parse_shell_link(file_bytes(lnk));
    ASSERT_TRUE(own.has_value()) << c.file;
    EXPECT_EQ(own->path, c.path) << c.file;
    EXPECT_EQ(own->arguments, c.arguments) << c.file;
    if (keep != nullptr)
      std::filesystem::copy_file(lnk, std::filesystem::path(keep) / c.file,
                                 std::filesystem::copy_options::overwrite_existing);
  }
}

// Names outside the ANSI code page: opened by the name the search gave.
TEST_F(Links, EntriesAreOpenedByTheirWholeName) {
  const std::string name = "na\xC3\xAFve \xE6\x97\xA5\xE6\x9C\xAC";
  { std::ofstream(under(files, name + ".txt")) << "x"; }
  const auto final = p.links->final_path({dir(), name + ".txt"});
  ASSERT_TRUE(final.ok()) << final.error();
  EXPECT_GT(final->size(), dir().size()) << *final;
  ASSERT_TRUE(save_shortcut(under(files, name + ".lnk"), "C:\\windows\\notepad.exe", "/e,x"));
  const auto link = p.links->read_shortcut({dir(), name + ".lnk"});
  ASSERT_TRUE(link.ok()) << link.error();
  EXPECT_EQ(link->arguments, "/e,x");
}
#else
TEST_F(Links, ShortcutsWindowsWroteReadTheSameHere) {
  const std::string fixtures = std::string(KOVA_SHORTCUT_DIR) + "/";
  for (const ShortcutCase& c : kShortcuts) {
    const auto t = p.links->read_shortcut({fixtures, c.file});
    ASSERT_TRUE(t.ok()) << c.file << " " << t.error();
    EXPECT_EQ(t->path, c.path) << c.file;
    EXPECT_EQ(t->arguments, c.arguments) << c.file;
  }
}

TEST_F(Links, SymbolicLinksResolveFullyOrFail) {
  files.add_dir("sub");
  files.add_file("sub/target.txt", 1);
  ASSERT_EQ(symlink("sub/target.txt", files.path("file").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", files.path("dangling").c_str()), 0);
  ASSERT_EQ(symlink("loop", files.path("loop").c_str()), 0);
  ASSERT_EQ(symlink("sub", files.path("dirlink").c_str()), 0);
  ASSERT_EQ(symlink("dirlink/target.txt", files.path("chain").c_str()), 0);
  const std::string real_target = std::filesystem::canonical(files.path("sub/target.txt")).string();
  EXPECT_EQ(p.links->final_path({dir(), "file"}).value_or(""), real_target);
  EXPECT_EQ(p.links->final_path({files.root(), "chain"}).value_or(""), real_target);  // no separator given
  EXPECT_FALSE(p.links->final_path({dir(), "dangling"}).ok());
  EXPECT_FALSE(p.links->final_path({dir(), "loop"}).ok());
}

// A FIFO under a shortcut's name must not stop the listing.
TEST_F(Links, AFifoNamedLikeAShortcutIsNoShortcut) {
  ASSERT_EQ(mkfifo(files.path("pipe.lnk").c_str(), 0600), 0);
  EXPECT_FALSE(p.links->read_shortcut({dir(), "pipe.lnk"}).ok());
}
#endif

}  // namespace
}  // namespace kova::contract
