// The listing of one directory group: header, cells, footer.
#pragma once

namespace kova {

void display_files();

// The layout values and the header count back to process start (tests).
void reset_listing_state();

}  // namespace kova
