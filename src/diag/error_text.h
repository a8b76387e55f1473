// The system's words for the last error.
#pragma once

namespace kova {

// At most 260 characters; a final line feed removed (a carriage return
// before it stays). Empty when the system has no text. Overwritten by the
// next call.
const char* last_error_text();

}  // namespace kova
