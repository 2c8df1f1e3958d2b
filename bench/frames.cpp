// One frame of each screen, beside two of the calls that frame itself makes
// (its full-window stretch of the background into the back buffer and its
// copy of the back buffer to the screen: "its_2_calls") and one memcpy of a
// frame's bytes ("memcpy"). x_its_2_calls is the frame against those two of
// its own calls: what it draws beyond them, not a floor it could reach. The
// three are timed in turn within each iteration, so a busy moment of the
// machine falls on all of them alike.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "files/files.h"
#include "floors.h"
#include "intro/intro.h"
#include "match/match.h"
#include "scene.h"
#include "seams.h"
#include "tolvane.h"

namespace {

template <class Frame, class Calls>
void frame_against_its_calls(benchmark::State &state, Frame frame, Calls its_calls) {
  bench::timing t = bench::timing_of({"its_2_calls", "memcpy"});
  for (auto _ : state) {
    const double s = bench::seconds(frame);
    bench::record(state, t, s, {bench::seconds(its_calls), bench::seconds(bench::frame_memcpy)});
  }
  bench::report(state, t);
}

// Pointer on no button; levels 2 and 3 locked, so both padlocks are drawn.
void main_menu_frame(benchmark::State &state) {
  bench::load_game();
  mouse_x = mouse_y = 300;
  mouse_b = 0;
  frame_against_its_calls(
      state, [] { benchmark::DoNotOptimize(lc::menu_frame()); },
      [] { bench::full_window_calls(lc::dat_bitmap(DAT_MENU_BACKGROUND), lc::ref); });
}

// bench::level_3_scene(): the most a match frame draws.
void match_frame_level_3(benchmark::State &state) {
  bench::load_game();
  bench::level_3_scene();
  frame_against_its_calls(
      state, [] { benchmark::DoNotOptimize(lc::match_frame()); },
      [] { bench::full_window_calls(lc::dat_bitmap(DAT_GAME_BACKGROUND), lc::ref); });
  if (!bench::level_3_scene_kept()) state.SkipWithError("the match frame changed the state it was meant to draw");
}

// show_intro() draws one frame per call: keypressed() answers "a key" on its
// second question. The flock moves on from call to call as in the game.
void intro_frame(benchmark::State &state) {
  bench::load_game();
  frame_against_its_calls(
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
