#include <cstdio>
#include <cstdlib>

#include "files/files.h"

namespace lc {

void fatal(const char *what, const char *name) {
  if (name)
    std::fprintf(stderr, "lastcherry: %s %s\n", what, name);
  else
    std::fprintf(stderr, "lastcherry: %s\n", what);
  // Allegro's exit handler, registered by allegro_init, closes the window.
  std::exit(1);
}

}  // namespace lc
