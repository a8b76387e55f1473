// Reading a file the program reads (a configuration file, a shortcut) only
// when it is a file on disk: opening a device can have effects of its own,
// and a pipe would wait for a writer.
#pragma once

#include <cstddef>
#include <string>

#include "platform/result.h"

namespace kova::platform::win32 {

// At most limit bytes of the file at path. The path's attributes are asked
// for before anything is opened (under wine a link to a device or a FIFO
// fails there, with ERROR_INVALID_PARAMETER); a folder fails with
// ERROR_ACCESS_DENIED, as the run-time library's open of one does, and a
// handle that is no disk file with ERROR_INVALID_FUNCTION.
Result<std::string> read_regular_file(const std::wstring& path, size_t limit);

}  // namespace kova::platform::win32
