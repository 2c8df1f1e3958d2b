// One frame of each screen, beside floor A (the full-window library calls
// that frame must make) and floor B (one memcpy of a frame's bytes). The
// three are timed in turn within each iteration, so a busy moment of the
// machine falls on all of them alike.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "files/files.h"
#include "floors.h"
#include "intro/intro.h"
#include "match/match.h"
#include "seams.h"
#include "tolvane.h"

namespace {

template <class Frame, class FloorA>
void frame_against_floors(benchmark::State &state, Frame frame, FloorA floor_a) {
  bench::timing t = bench::timing_of({"floorA", "floorB"});
  for (auto _ : state) {
    const double s = bench::seconds(frame);
    bench::record(state, t, s, {bench::seconds(floor_a), bench::seconds(bench::frame_memcpy)});
  }
  bench::report(state, t);
}

// Pointer on no button; levels 2 and 3 locked, so both padlocks are drawn.
void main_menu_frame(benchmark::State &state) {
  bench::load_game();
  mouse_x = mouse_y = 300;
  mouse_b = 0;
  frame_against_floors(
      state, [] { benchmark::DoNotOptimize(lc::menu_frame()); },
      [] { bench::full_window_calls(lc::dat_bitmap(DAT_MENU_BACKGROUND), lc::ref); });
}

// The middle of a slot's cell on the current level.
void point_at_slot(int slot, int &x, int &y) {
  const float v = lc::layout(lc::level);
  const int n = lc::level + 3;
  for (int r = 1, s = 0; r <= n; r++)
    for (int c = r; c <= n; c++, s++)
      if (s == slot) {
        const lc::cell k = lc::cell_at(r, c, v);
        x = static_cast<int>(k.x + lc::width / 2);
        y = static_cast<int>(k.y + (v + lc::height) / 2);
      }
}

// Level 3 with all 21 fruit up, four of them selected, the pointer on one
// still on the tree, and the lost panel shown: the most a match frame draws.
void match_frame_level_3(benchmark::State &state) {
  bench::load_game();
  lc::level = 3;
  lc::reset(3);
  for (int s : {2, 7, 11, 16}) lc::arr[s] = 1;
  lc::cnt = 4;
  lc::xt = 4;
  lc::computer = 0;
  int x = 0, y = 0;
  point_at_slot(12, x, y);
  mouse_x = lc::mx = x;
  mouse_y = lc::my = y;
  mouse_b = 0;
  frame_against_floors(
      state, [] { benchmark::DoNotOptimize(lc::match_frame()); },
      [] { bench::full_window_calls(lc::dat_bitmap(DAT_GAME_BACKGROUND), lc::ref); });
  if (lc::slot_at(lc::mx, lc::my) != 12 || lc::computer != 0 || lc::arr[2] != 1)
    state.SkipWithError("the match frame changed the state it was meant to draw");
}

// show_intro() draws one frame per call: keypressed() answers "a key" on its
// second question. The flock moves on from call to call as in the game.
void intro_frame(benchmark::State &state) {
  bench::load_game();
  frame_against_floors(
      state,
      [] {
        seams::frames_before_key = 1;
        lc::show_intro();
      },
      [] { bench::full_window_calls_unstretched(lc::i1, lc::buf1); });
}

}  // namespace

BENCHMARK(main_menu_frame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(match_frame_level_3)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(intro_frame)->UseManualTime()->Unit(benchmark::kMicrosecond);
