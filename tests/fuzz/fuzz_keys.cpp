// The key decoder: any bytes, decoded key by key as the terminal backend
// does, with and without more bytes to come.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/common/key_sequence.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool more = (data[0] & 1) != 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  while (!bytes.empty()) {
    const kova::platform::KeyDecode k = kova::platform::decode_key(bytes, more);
    if (k.kind == kova::platform::KeyDecode::Kind::kIncomplete) {
      if (k.consumed != 0) std::abort();  // an incomplete key consumes nothing
      // No more bytes came: the same bytes decode to a key or nothing.
      const kova::platform::KeyDecode last = kova::platform::decode_key(bytes, false);
      if (last.kind == kova::platform::KeyDecode::Kind::kIncomplete || last.consumed == 0) std::abort();
      bytes.remove_prefix(last.consumed);
      continue;
    }
    if (k.consumed == 0 || k.consumed > bytes.size() || k.count < 0 || k.count > 2) std::abort();
    bytes.remove_prefix(k.consumed);
  }
  return 0;
}
