// Paths, file status and text files on POSIX.
#include "platform/posix/file_system.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/posix/dir_search.h"

namespace kova::platform::posix {

namespace {

class StdioInput final : public TextInput {
 public:
  explicit StdioInput(FILE* f) : f_(f) {}
  ~StdioInput() override { std::fclose(f_); }
  bool read_piece(std::string& out, size_t max_chars) override {
    buffer_.resize(max_chars + 1);
    if (std::fgets(buffer_.data(), static_cast<int>(buffer_.size()), f_) == nullptr) return false;
    // fgets stops at a NUL byte's terminator too; the piece ends there.
    out.assign(buffer_.data());
    // A file written on Windows ends its lines in CR LF: read it as text
    // mode there would.
    if (out.size() >= 2 && out[out.size() - 2] == '\r' && out.back() == '\n') {
      out.erase(out.size() - 2, 1);
    } else if (!out.empty() && out.back() == '\r') {
      // The piece was cut between CR and LF: text mode has made the pair
      // one LF before any piece is cut.
      const int c = std::fgetc(f_);
      if (c == '\n') {
        out.back() = '\n';
      } else if (c != EOF) {
        std::ungetc(c, f_);
      }
    }
    return true;
  }

 private:
  FILE* f_;
  std::vector<char> buffer_;
};

class StdioOutput final : public TextOutput {
 public:
  explicit StdioOutput(FILE* f) : f_(f) {}
  ~StdioOutput() override { std::fclose(f_); }
  void write(const std::string& text) override { std::fwrite(text.data(), 1, text.size(), f_); }

 private:
  FILE* f_;
};

}  // namespace

char PosixFileSystem::separator() const { return '/'; }
size_t PosixFileSystem::max_path() const { return PATH_MAX; }
bool PosixFileSystem::has_drive_letters() const { return false; }

FindStart PosixFileSystem::find_first(const std::string& filespec, FindDetail detail) {
  return posix::find_first(filespec, detail);
}

std::optional<std::string> PosixFileSystem::current_directory() {
  std::vector<char> buf(PATH_MAX + 1);
  if (getcwd(buf.data(), buf.size()) == nullptr) return std::nullopt;
  return std::string(buf.data());
}

// Lexical, like the Windows call: "." and ".." folded, doubled separators
// merged, a trailing separator kept; nothing on disk is looked at.
std::optional<std::string> PosixFileSystem::full_path(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::string input = path;
  if (input[0] != '/') {
    auto cwd = current_directory();
    if (!cwd) return std::nullopt;
    input = *cwd + "/" + input;
  }
  const bool trailing = input.back() == '/';
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < input.size()) {
    while (i < input.size() && input[i] == '/') ++i;
    const size_t j = input.find('/', i);
    const std::string part = input.substr(i, j == std::string::npos ? std::string::npos : j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (j == std::string::npos) break;
    i = j;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  if (out.empty()) return std::string("/");
  if (trailing) out += '/';
  if (out.size() >= PATH_MAX) return std::nullopt;
  return out;
}

int PosixFileSystem::current_drive() { return 0; }
bool PosixFileSystem::is_root(const std::string& full) { return full == "/"; }
bool PosixFileSystem::is_unc(const std::string&) { return false; }

bool PosixFileSystem::is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFileSystem::exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

FileStatus PosixFileSystem::status(const std::string& path) {
  struct stat st;
  FileStatus fs;
  if (::stat(path.c_str(), &st) != 0) {
    // A dangling link is still an entry of its directory.
    if (::lstat(path.c_str(), &st) != 0) return fs;
  }
  fs.ok = true;
  fs.is_dir = S_ISDIR(st.st_mode);
  return fs;
}

std::optional<std::string> PosixFileSystem::search_executable(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string p = path;
  size_t start = 0;
  for (;;) {
    const size_t colon = p.find(':', start);
    std::string dir = p.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      return full_path(candidate);
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return std::nullopt;
}

std::unique_ptr<TextInput> PosixFileSystem::open_text_read(const std::string& path, int& error) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) {
    error = errno;
    return nullptr;
  }
  struct stat st;
  if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    // Windows cannot open a folder as a file; neither do we.
    std::fclose(f);
    error = EISDIR;
    return nullptr;
  }
  error = 0;
  return std::make_unique<StdioInput>(f);
}

std::unique_ptr<TextOutput> PosixFileSystem::create_text_write(const std::string& path, int& error) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) {
    error = errno;
    return nullptr;
  }
  error = 0;
  return std::make_unique<StdioOutput>(f);
}

bool PosixFileSystem::make_directory(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace kova::platform::posix
