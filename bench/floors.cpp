/*
 * Times the plain library work that game code is compared with, and turns both sets of times into
 * counters. A benchmark gets a timing from timing_of(), hands record() one measured time and its
 * floor times per iteration, and calls report() after the loop. The two file readers return
 * seconds and end the process if the file cannot be read.
 */
#include "floors.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/files.h"

namespace bench {

void unload_game() {
  // destroy_bitmap() and unload_datafile() both accept null, so entries that were never loaded do
  // no harm. Nulling the pointers afterwards prevents a second free.
  for (int i = 0; i < lc::image_count; i++) {
    destroy_bitmap(*lc::image_table[i].dest);
    *lc::image_table[i].dest = nullptr;
  }
  unload_datafile(lc::datafile);
  lc::datafile = nullptr;
  // open_archive() builds the path from what buf holds, empty at start-up.
  lc::buf[0] = '\0';
  lc::arra = 0;
  packfile_password(nullptr);
}

void full_window_calls(BITMAP *picture, BITMAP *back) {
  stretch_sprite(back, picture, 0, 0, 800, 600);
  draw_sprite(screen, back, 0, 0);
}

void full_window_calls_unstretched(BITMAP *picture, BITMAP *back) {
  draw_sprite(back, picture, 0, 0);
  draw_sprite(screen, back, 0, 0);
}

void frame_memcpy() {
  static const size_t size = 800 * 600 * 2;
  // Static because the two buffers of 960,000 bytes each would be a heavy load on the stack.
  static char from[size], to[size];
  std::memcpy(to, from, size);
  // Without these two lines the compiler could drop the copy, as nothing reads its result.
  benchmark::DoNotOptimize(to);
  benchmark::ClobberMemory();
}

double giflib_decode(const char *path) {
  GifFileType *gif = nullptr;
  GifFileType kept = {};
  const double s = seconds([&] {
    int error = 0;
    gif = DGifOpenFileName(path, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) return;
    // Keep the decoded images out of the close, which would free them.
    kept.SavedImages = gif->SavedImages;
    kept.ImageCount = gif->ImageCount;
    gif->SavedImages = nullptr;
    gif->ImageCount = 0;
    DGifCloseFile(gif, &error);
  });
  // Still null if either the open or the decoding failed, since the lambda returns before filling
  // it.
  if (!kept.SavedImages) {
    std::fprintf(stderr, "giflib cannot decode %s\n", path);
    std::exit(1);
  }
  GifFreeSavedImages(&kept);
  return s;
}

double datafile_load(const char *path) {
  DATAFILE *dat = nullptr;
  const double s = seconds([&] {
    packfile_password(lc::archive_password);
    dat = load_datafile(path);
    packfile_password(nullptr);
  });
  if (!dat) {
    std::fprintf(stderr, "Allegro cannot load %s\n", path);
    std::exit(1);
  }
  unload_datafile(dat);
  return s;
}

timing timing_of(const std::vector<std::string> &floor_names) {
  timing t;
  for (const std::string &name : floor_names) t.floors.push_back({name, {}});
  return t;
}

void record(benchmark::State &state, timing &t, double measured, const std::vector<double> &floors) {
  state.SetIterationTime(measured);
  t.measured.push_back(measured);
  // Floors are matched by position, so the caller must pass at least one value per name.
  for (size_t i = 0; i < t.floors.size(); i++) t.floors[i].second.push_back(floors[i]);
}

static double median(std::vector<double> v) {
  if (v.empty()) return 0;
  // Only the middle element needs its sorted place. An even count gives the upper middle: 1, 2, 3,
  // 4 yields 3.
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

void report(benchmark::State &state, const timing &t) {
  for (const auto &[name, floor] : t.floors) {
    double sum = 0;
    std::vector<double> ratios;
    for (size_t i = 0; i < floor.size(); i++) {
      sum += floor[i];
      // A zero floor gives no ratio but still counts in the mean.
      if (floor[i] > 0) ratios.push_back(t.measured[i] / floor[i]);
    }
    state.counters[name + "_ms"] = floor.empty() ? 0 : sum * 1e3 / floor.size();
    state.counters["x_" + name] = median(ratios);
  }
}

}  // namespace bench
