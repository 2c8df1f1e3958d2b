// The game's benchmarks, headless: Allegro with no display, the screen an
// 800 x 600 memory bitmap, the real pictures and archive of the build.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/files.h"

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 2;
  set_color_depth(16);
  screen = create_bitmap(800, 600);
  clear_to_color(screen, 0);
  // The game reads its files relative to its own folder.
  if (chdir(GAME_DIR) != 0) {
    std::perror(GAME_DIR);
    return 2;
  }
  std::snprintf(lc::archive_password, sizeof lc::archive_password, "%s", ARCHIVE_PASSWORD);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
