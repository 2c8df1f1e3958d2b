#include <allegro.h>

#include <cstdio>
#include <string>

#include "app/app.h"
#include "files/files.h"

namespace lc {

char web_address[1024] = "https://en.wikipedia.org/wiki/Nim";

// Copies through a string: the default Allegro hands back is the buffer
// itself. A value too long to hold ends start-up rather than being cut
// short into another address or password.
static void setting(const char *name, char *value, size_t size) {
  std::string text = get_config_string("game", name, value);
  if (text.size() >= size) {
    char what[96];
    std::snprintf(what, sizeof what, "%s is longer than %zu characters in", name, size - 1);
    fatal(what, "lastcherry.cfg");
  }
  std::snprintf(value, size, "%s", text.c_str());
}

// A missing file or key keeps the default. The password is never printed.
// Allegro's own configuration (allegro.cfg, ~/.allegrorc: the sound driver,
// for one) stays in force: lastcherry.cfg is read on top of it and put away.
void read_settings() {
  push_config_state();
  set_config_file("lastcherry.cfg");
  setting("web_address", web_address, sizeof web_address);
  setting("archive_password", archive_password, sizeof archive_password);
  pop_config_state();
}

}  // namespace lc
