// Natively the driver talks through stdin and stdout: a line "N shortcut" or
// "N plain" asks for a round of N frames, with Allegro's same-size
// stretch_sprite shortcut (same_size_posix.cpp) or as Debian's Allegro draws;
// each result is a line "ms_per_frame". End of input stops.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "rounds.h"
#include "same_size.h"

namespace bench {

bool enter_game_folder() {
  if (chdir(GAME_DIR) == 0) return true;
  std::perror(GAME_DIR);
  return false;
}

int next_round(double last_ms) {
  static bool first = true;
  if (!first) std::printf("%.6f\n", last_ms);
  first = false;
  std::fflush(stdout);
  int frames = 0;
  char how[16] = "";
  if (std::scanf("%d %15s", &frames, how) != 2) return 0;
  same_size_shortcut = std::strcmp(how, "shortcut") == 0;
  return frames;
}

}  // namespace bench
