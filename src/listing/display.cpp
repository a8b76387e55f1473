#include "listing/display.h"

#include "console/output.h"
#include "control/settings.h"
#include "listing/file_list.h"

namespace kova {

// Until the column renderer lands, a listing prints the bare names.
void display_files() {
  for (file_entry* e = file_list_head; e != nullptr; e = e->next) {
    put_field(e->ext_color, e->filename(), e->name_width);
    new_line();
  }
}

}  // namespace kova
