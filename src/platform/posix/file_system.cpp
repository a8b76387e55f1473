// Paths, file status and text files on POSIX.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/posix/dir_search.h"

namespace kova::platform::posix {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

Error last_errno() { return Error{static_cast<uint32_t>(errno)}; }

class StdioInput final : public TextInput {
 public:
  explicit StdioInput(FileHandle f) : file_(std::move(f)) {}
  bool read_piece(std::string& out, size_t max_chars) override {
    if (max_chars == 0) return false;
    buffer_.resize(max_chars >= INT_MAX ? INT_MAX : max_chars + 1);
    if (std::fgets(buffer_.data(), static_cast<int>(buffer_.size()), file_.get()) == nullptr) return false;
    // fgets stops at a NUL byte's terminator too; the piece ends there.
    out.assign(buffer_.data());
    // A file written on Windows ends its lines in CR LF: read it as text
    // mode there would.
    if (out.size() >= 2 && out[out.size() - 2] == '\r' && out.back() == '\n') {
      out.erase(out.size() - 2, 1);
    } else if (!out.empty() && out.back() == '\r') {
      // The piece was cut between CR and LF: text mode has made the pair
      // one LF before any piece is cut.
      const int c = std::fgetc(file_.get());
      if (c == '\n') {
        out.back() = '\n';
      } else if (c != EOF) {
        std::ungetc(c, file_.get());
      }
    }
    return true;
  }

 private:
  FileHandle file_;
  std::vector<char> buffer_;
};

class StdioOutput final : public TextOutput {
 public:
  explicit StdioOutput(FileHandle f) : file_(std::move(f)) {}
  void write(const std::string& text) override { std::fwrite(text.data(), 1, text.size(), file_.get()); }

 private:
  FileHandle file_;
};

class PosixFileSystem final : public FileSystem {
 public:
  char separator() const override { return '/'; }
  size_t max_path() const override { return PATH_MAX; }
  bool has_drive_letters() const override { return false; }
  FindStart find_first(const std::string& filespec, FindDetail detail) override {
    return posix::find_first(filespec, detail);
  }
  Result<std::string> full_path(const std::string& path) override;
  Result<std::string> current_directory() override;
  int current_drive() override { return 0; }
  bool is_root(const std::string& full) override { return full == "/"; }
  bool is_unc(const std::string&) override { return false; }
  bool is_directory(const std::string& path) override;
  bool exists(const std::string& path) override;
  Result<FileStatus> status(const std::string& path) override;
  Result<std::string> search_executable(const std::string& name) override;
  Result<std::unique_ptr<TextInput>> open_text_read(const std::string& path) override;
  Result<std::unique_ptr<TextOutput>> create_text_write(const std::string& path) override;
  Status make_directory(const std::string& path) override;
};

Result<std::string> PosixFileSystem::current_directory() {
  std::vector<char> buf(PATH_MAX + 1);
  if (getcwd(buf.data(), buf.size()) == nullptr) return last_errno();
  return std::string(buf.data());
}

// Lexical, like the Windows call: "." and ".." folded, doubled separators
// merged, a trailing separator kept; nothing on disk is looked at.
Result<std::string> PosixFileSystem::full_path(const std::string& path) {
  if (path.empty()) return Error{ENOENT};
  std::string input = path;
  if (input[0] != '/') {
    auto cwd = current_directory();
    if (!cwd) return cwd;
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
  if (out.size() >= PATH_MAX) return Error{ENAMETOOLONG};
  return out;
}

bool PosixFileSystem::is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFileSystem::exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

Result<FileStatus> PosixFileSystem::status(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    const Error followed = last_errno();
    // A dangling link is still an entry of its directory.
    if (::lstat(path.c_str(), &st) != 0) return followed;
  }
  FileStatus fs;
  fs.is_dir = S_ISDIR(st.st_mode);
  return fs;
}

Result<std::string> PosixFileSystem::search_executable(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return Error{ENOENT};
  const char* path = std::getenv("PATH");
  if (path == nullptr) return Error{ENOENT};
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
  return Error{ENOENT};
}

Result<std::unique_ptr<TextInput>> PosixFileSystem::open_text_read(const std::string& path) {
  FileHandle f(std::fopen(path.c_str(), "r"));
  if (!f) return last_errno();
  struct stat st;
  // Windows cannot open a folder as a file; neither do we.
  if (fstat(fileno(f.get()), &st) == 0 && S_ISDIR(st.st_mode)) return Error{EISDIR};
  return std::unique_ptr<TextInput>(std::make_unique<StdioInput>(std::move(f)));
}

Result<std::unique_ptr<TextOutput>> PosixFileSystem::create_text_write(const std::string& path) {
  FileHandle f(std::fopen(path.c_str(), "w"));
  if (!f) return last_errno();
  return std::unique_ptr<TextOutput>(std::make_unique<StdioOutput>(std::move(f)));
}

Status PosixFileSystem::make_directory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return ok_status();
  return last_errno();
}

}  // namespace

}  // namespace kova::platform::posix

namespace kova::platform::backend {

std::unique_ptr<FileSystem> make_file_system() { return std::make_unique<posix::PosixFileSystem>(); }

}  // namespace kova::platform::backend
