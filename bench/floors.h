// What the game's work is measured against: library calls a frame makes
// itself, the machine's copy speed, and giflib and Allegro on their own.
#pragma once
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Seconds spent in f.
template <class F>
double seconds(F &&f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Frees everything load_game() (scene.h) made, so it can be made again.
void unload_game();

// One stretch of an 800 x 600 picture into the back buffer and one copy of
// the back buffer to the screen: two of the calls each frame makes itself.
void full_window_calls(BITMAP *picture, BITMAP *back);
// The same for the intro, whose pictures are drawn at their own size.
void full_window_calls_unstretched(BITMAP *picture, BITMAP *back);
// One memcpy of an 800 x 600 16-bit frame.
void frame_memcpy();

// giflib alone decoding a file into index buffers; seconds, not counting
// the freeing of those buffers.
double giflib_decode(const char *path);
// Allegro's own load_datafile of the archive under the password; seconds.
double datafile_load(const char *path);

// Seconds per iteration of one repetition: the measured thing's, and each
// floor's, timed back to back with it.
struct timing {
  std::vector<double> measured;
  std::vector<std::pair<std::string, std::vector<double>>> floors;
};
// Starts a timing with the named floors.
timing timing_of(const std::vector<std::string> &floor_names);
// Records one iteration: the measured seconds (also the benchmark's own
// time for it), then each floor's, in the order the floors were named.
void record(benchmark::State &state, timing &t, double measured, const std::vector<double> &floors);
// Reports each floor's mean time (ms) and the median over the iterations of
// measured / floor: a moment the shared machine is busy spoils one
// iteration's ratio, not the repetition's.
void report(benchmark::State &state, const timing &t);

}  // namespace bench
