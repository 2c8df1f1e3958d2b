// The desktop icon: the game's cherry pair, in the sizes desktops look for,
// as PNGs laid out like a hicolor theme (icons/hicolor/NxN/apps/lastcherry.png),
// and the Windows build's icon (icons/lastcherry.ico) made of four of them.
#include <cairo.h>

#include <algorithm>

#include "art.h"
#include "make.h"
#include "writers.h"

namespace {

// tools/CMakeLists.txt lists the same sizes as the build's outputs.
const int icon_sizes[] = {16, 32, 48, 64, 128, 256};
// What Windows shows: title bar and lists, desktop, large views.
const int ico_sizes[] = {16, 32, 48, 256};

std::string png_path(const std::string &work_dir, int size) {
  std::string name = std::to_string(size) + "x" + std::to_string(size);
  return work_dir + "/icons/hicolor/" + name + "/apps/lastcherry.png";
}

// The pair's drawn extent at scale 1, hanging from (0, 0).
struct extent {
  double x, y, w, h;
};

extent pair_extent() {
  cairo_surface_t *rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t *cr = cairo_create(rec);
  cherry_pair(cr, 0, 0, 1);
  cairo_destroy(cr);
  extent e{};
  cairo_recording_surface_ink_extents(rec, &e.x, &e.y, &e.w, &e.h);
  cairo_surface_destroy(rec);
  if (e.w <= 0 || e.h <= 0) fail("the cherry pair draws nothing");
  return e;
}

}  // namespace

void make_icons(const std::string &work_dir) {
  const extent e = pair_extent();
  for (int size : icon_sizes) {
    // Drawn at the scale that fills the square less a small margin, rather
    // than shrunk from one big picture, so the outlines stay crisp when small.
    double margin = std::max(1.0, size / 32.0);
    double s = (size - 2 * margin) / std::max(e.w, e.h);
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t *cr = cairo_create(surface);
    cherry_pair(cr, (size - e.w * s) / 2 - e.x * s, (size - e.h * s) / 2 - e.y * s, s);
    std::string name = std::to_string(size) + "x" + std::to_string(size);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) fail("icon " + name + ": " + cairo_status_to_string(cairo_status(cr)));
    cairo_destroy(cr);
    std::string path = png_path(work_dir, size);
    make_dirs(path.substr(0, path.rfind('/')));
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) fail("cannot write " + path);
    cairo_surface_destroy(surface);
  }
  std::vector<std::string> pngs;
  for (int size : ico_sizes) pngs.push_back(png_path(work_dir, size));
  write_ico(work_dir + "/icons/lastcherry.ico", pngs);
}
