// The summary of all drives.
#pragma once

namespace kova {

void show_drive_summary();

}  // namespace kova
