// The desktop icon: the game's cherry pair, in the sizes desktops look for,
// as PNGs laid out like a hicolor theme (icons/hicolor/NxN/apps/lastcherry.png),
// and the Windows build's icon (icons/lastcherry.ico) made of four of them.
// For the browser's home screens (icons/web/): the pair on the menu's sky.
#include <cairo.h>

#include <algorithm>
#include <cmath>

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

// A home-screen icon: the pair centred on the sky. `fill` is the share of
// the side the pair's longer extent takes; `fit_circle` sizes it by its
// diagonal instead, so that a maskable icon's pair stays inside the circle
// any mask keeps; `corner` rounds the sky (0: a full square, as masks and
// iOS want: they cut their own shape).
void web_icon(const std::string &path, const extent &e, int size, double fill, bool fit_circle, double corner) {
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t *cr = cairo_create(surface);
  const double r = corner * size;
  cairo_new_sub_path(cr);
  cairo_arc(cr, size - r, r, r, -M_PI / 2, 0);
  cairo_arc(cr, size - r, size - r, r, 0, M_PI / 2);
  cairo_arc(cr, r, size - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
  cairo_clip(cr);
  // The menu's sky, its haze at the bottom edge.
  sky(cr, size, size);
  const double across = fit_circle ? std::hypot(e.w, e.h) : std::max(e.w, e.h);
  const double s = size * fill / across;
  cherry_pair(cr, (size - e.w * s) / 2 - e.x * s, (size - e.h * s) / 2 - e.y * s, s);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) fail(path + ": " + cairo_status_to_string(cairo_status(cr)));
  cairo_destroy(cr);
  make_dirs(path.substr(0, path.rfind('/')));
  if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) fail("cannot write " + path);
  cairo_surface_destroy(surface);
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
  // The maskable one's safe zone is the centred circle of 80% of the side.
  const std::string web = work_dir + "/icons/web/";
  web_icon(web + "icon-192.png", e, 192, 0.74, false, 0.18);
  web_icon(web + "icon-512.png", e, 512, 0.74, false, 0.18);
  web_icon(web + "icon-maskable-512.png", e, 512, 0.70, true, 0);
  web_icon(web + "apple-touch-icon.png", e, 180, 0.70, false, 0);
}
