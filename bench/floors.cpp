#include "floors.h"

#include <gif_lib.h>

#include <cstring>

#include "files/files.h"

namespace bench {

void load_game() {
  if (lc::datafile) return;
  // Start-up loads the pictures before any password is set.
  packfile_password(nullptr);
  lc::loading();
  lc::open_archive();
  lc::read_progress();
}

void unload_game() {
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
  static char from[size], to[size];
  std::memcpy(to, from, size);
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
  if (!kept.SavedImages) {
    fprintf(stderr, "giflib cannot decode %s\n", path);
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
    fprintf(stderr, "Allegro cannot load %s\n", path);
    std::exit(1);
  }
  unload_datafile(dat);
  return s;
}

void report(benchmark::State &state, const timing &t) {
  const double iterations = static_cast<double>(state.iterations());
  for (const auto &[name, floor] : t.floors) {
    state.counters[name + "_ms"] = floor * 1e3 / iterations;
    state.counters["x_" + name] = floor > 0 ? t.measured / floor : 0;
  }
}

}  // namespace bench
