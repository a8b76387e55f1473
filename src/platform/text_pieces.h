// A text file read into memory once, handed out in pieces the way fgets
// hands them out. Both backends read a configuration file this way: the
// whole file in one bounded read, then pieces from memory.
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_system.h"

namespace kova::platform {

class MemoryTextInput final : public TextInput {
 public:
  explicit MemoryTextInput(std::string text) : text_(std::move(text)) {}
  bool read_piece(std::string& out, size_t max_chars) override;

 private:
  std::string text_;
  size_t at_ = 0;
};

// The text a text-mode read gives for raw file bytes: everything from the
// first Ctrl-Z (0x1A) on is gone and every CR LF is one LF.
std::string text_mode(std::string raw);

}  // namespace kova::platform
