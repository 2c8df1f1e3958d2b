// Start-up's file loading beside giflib and Allegro doing the same reading
// on their own, and load_gif beside giflib on the largest picture.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/files.h"
#include "floors.h"

namespace {

const char archive_path[] = "images/tolvane.dat";

// Table entries without a path are left out, so the floor decodes only pictures that have a file.
std::vector<std::string> picture_files() {
  std::vector<std::string> files;
  for (int i = 0; i < lc::image_count; i++)
    if (lc::image_table[i].path) files.push_back(lc::image_table[i].path);
  return files;
}

// On equal sizes the earlier entry wins. The paths are relative, so the game's folder must already
// be current.
std::string largest_picture() {
  std::string largest;
  for (const std::string &f : picture_files())
    if (largest.empty() || std::filesystem::file_size(f) > std::filesystem::file_size(largest))
      largest = f;
  return largest;
}

// loading(), open_archive() and read_progress(), as start-up runs them.
void start_up_loading(benchmark::State &state) {
  const std::vector<std::string> files = picture_files();
  bench::timing t = bench::timing_of({"giflib_and_datafile"});
  for (auto _ : state) {
    // Empties the game's state before the clock starts, so each iteration loads everything again
    // and not just the first.
    bench::unload_game();
    const double s = bench::seconds([] {
      lc::loading();
      lc::open_archive();
      lc::read_progress();
    });
    // The floor is one sum: the archive's time plus that of each picture. With 5 ms for the
    // archive and two pictures at 10 ms each, it is 25 ms.
    double floor = bench::datafile_load(archive_path);
    for (const std::string &f : files) floor += bench::giflib_decode(f.c_str());
    bench::record(state, t, s, {floor});
  }
  bench::report(state, t);
  state.SetLabel(std::to_string(files.size()) + " pictures and the archive");
}

void load_gif_largest(benchmark::State &state) {
  const std::string path = largest_picture();
  // Pictures are read before start-up sets the archive's password.
  packfile_password(nullptr);
  bench::timing t = bench::timing_of({"giflib"});
  for (auto _ : state) {
    BITMAP *bmp = nullptr;
    const double s = bench::seconds([&] { bmp = lc::load_gif(path.c_str(), nullptr); });
    if (!bmp) {
      state.SkipWithError("load_gif failed");
      // Leaves before record(), so a failed load adds neither a time nor a ratio.
      break;
    }
    destroy_bitmap(bmp);
    bench::record(state, t, s, {bench::giflib_decode(path.c_str())});
  }
  bench::report(state, t);
  state.SetLabel(path);
  packfile_password(lc::archive_password);
}

}  // namespace

// Manual time makes the library use what record() passes to SetIterationTime(), which keeps the
// unloading and the floor's own work out of the reported time.
BENCHMARK(start_up_loading)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(load_gif_largest)->UseManualTime()->Unit(benchmark::kMillisecond);
