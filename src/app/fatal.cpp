#include <cstdio>
#include <cstdlib>

#include "app/app.h"

namespace lc {

void fatal(const char *what, const char *name) {
  char line[512];
  if (name)
    std::snprintf(line, sizeof line, "lastcherry: %s %s", what, name);
  else
    std::snprintf(line, sizeof line, "lastcherry: %s", what);
  std::fprintf(stderr, "%s\n", line);
  report_failure(line);
  // Allegro's exit handler, registered by allegro_init, closes the window.
  std::exit(1);
}

}  // namespace lc
