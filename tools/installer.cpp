// The Windows installer's pictures, in the game's look: the side picture of
// its welcome and finish pages (164 x 314) and the header picture of its
// other pages (150 x 57), the sizes NSIS's Modern UI shows them at, as
// 24-bit BMPs.
#include <cairo.h>

#include "art.h"
#include "draw.h"
#include "make.h"
#include "writers.h"

namespace {

// Drawn at `scale` times the picture's size, then shrunk: the scenery is
// made for the 800 x 600 screens.
void write_picture(const std::string &path, int w, int h, double scale, void (*draw)(cairo_t *, double, double)) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t *cr = cairo_create(s);
  cairo_scale(cr, 1 / scale, 1 / scale);
  draw(cr, w * scale, h * scale);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) fail(path + ": " + cairo_status_to_string(cairo_status(cr)));
  cairo_destroy(cr);
  cairo_surface_flush(s);
  std::vector<rgb8> px;
  const unsigned char *data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const uint32_t p = *reinterpret_cast<const uint32_t *>(data + y * stride + x * 4);
      px.push_back({uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    }
  cairo_surface_destroy(s);
  write_bmp(path, w, h, px);
}

// The orchard in the afternoon, one tree heavy with fruit, and the game's
// cherry pair hanging in front.
void side(cairo_t *cr, double w, double h) {
  const double horizon = h * 0.46;
  sky(cr, w, horizon);
  sun(cr, w * 0.76, h * 0.1, 20);
  cloud(cr, w * 0.28, h * 0.2, 0.45);
  hills(cr, w, h, horizon, 8);
  orchard_tree(cr, w * 0.52, h * 0.76, 1.2, 31);
  grass_tufts(cr, 0, w, h, 9);
  cherry_pair(cr, w * 0.28, h * 0.76, 1.6);
}

// A strip of the same orchard behind the cherry pair.
void header(cairo_t *cr, double w, double h) {
  const double horizon = h * 0.55;
  sky(cr, w, horizon);
  sun(cr, w * 0.12, h * 0.22, 10);
  hills(cr, w, h, horizon, 8);
  cherry_pair(cr, w * 0.78, h * 0.14, 1.15);
}

}  // namespace

void make_installer_pictures(const std::string &work_dir) {
  make_dirs(work_dir + "/installer");
  write_picture(work_dir + "/installer/welcome.bmp", 164, 314, 1.6, side);
  write_picture(work_dir + "/installer/header.bmp", 150, 57, 1.5, header);
}
