#include <allegro.h>

#include <cstdio>
#include <string>

#include "app/app.h"
#include "files/files.h"

namespace lc {

char web_address[1024] = "https://en.wikipedia.org/wiki/Nim";

// Copies through a string: the default Allegro hands back is the buffer itself.
static void setting(const char *name, char *value, size_t size) {
  std::string text = get_config_string("game", name, value);
  std::snprintf(value, size, "%s", text.c_str());
}

// A missing file or key keeps the default. The password is never printed.
void read_settings() {
  set_config_file("lastcherry.cfg");
  setting("web_address", web_address, sizeof web_address);
  setting("archive_password", archive_password, sizeof archive_password);
}

}  // namespace lc
