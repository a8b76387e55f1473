// The listing of one directory group: header, cells, footer.
#pragma once

namespace kova {

void display_files();

}  // namespace kova
