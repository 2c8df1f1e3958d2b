// The level-3 match frame (bench::level_3_scene) timed the same way on every
// platform: the same scene, the game's own match_frame() and the same loop,
// clock and statistic, natively and compiled for the browser. Between rounds
// it waits, doing nothing, for its driver (bench/web_timing.py), which
// alternates native and browser rounds; what it waits on is the platform's
// (rounds_*.cpp).
//
// A round: 50 frames unmeasured (the caches as the game leaves them from
// frame to frame), then the frames asked for, back to back, between two
// readings of the monotonic clock (std::chrono::steady_clock: clock_gettime
// natively, performance.now() in the browser, whose 0.1 ms steps are
// nothing over a round); the result is their mean, ms per frame. The screen
// is an 800 x 600 memory bitmap: drawing only, nothing shown. rest() and the
// sounds are no-ops (seams.cpp), so no pause is timed.
#include <allegro.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "files/files.h"
#include "match/match.h"
#include "rounds.h"
#include "scene.h"

namespace {

const int warm_frames = 50;

double round_ms(int frames) {
  for (int i = 0; i < warm_frames; i++) lc::match_frame();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; i++) lc::match_frame();
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  return took.count() / frames;
}

}  // namespace

int main() {
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 2;
  set_color_depth(16);
  screen = create_bitmap(800, 600);
  clear_to_color(screen, 0);
  if (!bench::enter_game_folder()) return 2;
  std::snprintf(lc::archive_password, sizeof lc::archive_password, "%s", ARCHIVE_PASSWORD);
  bench::load_game();
  bench::level_3_scene();
  double last = 0;
  for (int frames; (frames = bench::next_round(last)) > 0;) {
    last = round_ms(frames);
    if (!bench::level_3_scene_kept()) {
      std::fprintf(stderr, "frame_rounds: the match frame changed the scene it was meant to draw\n");
      return 1;
    }
  }
  return 0;
}
END_OF_MAIN()
