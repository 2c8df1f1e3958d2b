// Shapes, shadows, noise and the painted wood and paper fills.
#include "draw.h"

#include <cmath>
#include <cstdint>
#include <vector>

// Cairo helpers that set colours, lay rounded paths, blur, and paint generated textures. For a
// shadow, soft_shadow fills the caller's shape into an alpha mask, blur_surface spreads it through
// box_pass, and the colour is then painted through the mask. Textures start at hash2, which noise
// interpolates and fbm sums in octaves; fill_wood and fill_paper turn those values into colours,
// and fill_texture paints them inside the current path. The noise depends on nothing but
// coordinates and seed, so equal arguments repeat the same pattern.
void set(cairo_t *cr, rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void rounded_rect(cairo_t *cr, double x, double y, double w, double h, double r) {
  // Without a new sub-path, cairo would draw a line from the current point to the first arc. It
  // also lets two outlines share one path.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

void vertical_gradient(cairo_t *cr, double y0, double y1, rgb top, rgb bottom) {
  cairo_pattern_t *p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

static void box_pass(uint8_t *d, int n, int step, int radius, std::vector<int> &tmp) {
  // One running-sum box over a row or column, clamped at the ends.
  tmp.resize(n);
  // The samples are copied out first because the loop below overwrites d while the window still
  // needs the old values behind it.
  for (int i = 0; i < n; i++) tmp[i] = d[i * step];
  int sum = 0, win = 2 * radius + 1;
  // The window for index 0, with the ends repeated: radius 2 sums samples 0, 0, 0, 1 and 2. It
  // needs n to be at least 1.
  for (int i = -radius; i <= radius; i++) sum += tmp[std::min(std::max(i, 0), n - 1)];
  for (int i = 0; i < n; i++) {
    d[i * step] = (uint8_t)((sum + win / 2) / win);
    sum += tmp[std::min(i + radius + 1, n - 1)] - tmp[std::max(i - radius, 0)];
  }
}

void blur_surface(cairo_surface_t *s, int radius) {
  if (radius < 1) return;
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  int bpp = cairo_image_surface_get_format(s) == CAIRO_FORMAT_A8 ? 1 : 4;
  uint8_t *data = cairo_image_surface_get_data(s);
  std::vector<int> tmp;
  // Three passes add up their reach, so the box is narrower than the asked radius: 10 becomes 6, a
  // 13-sample window.
  int r = std::max(1, (int)std::lround(radius / 1.7));
  for (int pass = 0; pass < 3; pass++) {
    for (int y = 0; y < h; y++)
      for (int c = 0; c < bpp; c++) box_pass(data + y * stride + c, w, bpp, r, tmp);
    for (int x = 0; x < w; x++)
      for (int c = 0; c < bpp; c++) box_pass(data + x * bpp + c, h, stride, r, tmp);
  }
  cairo_surface_mark_dirty(s);
}

void soft_shadow(cairo_t *cr, const std::function<void(cairo_t *)> &shape, double blur, double dx, double dy,
                 rgb colour, double alpha) {
  cairo_surface_t *target = cairo_get_target(cr);
  int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  cairo_surface_t *mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t *m = cairo_create(mask);
  cairo_matrix_t mat;
  cairo_get_matrix(cr, &mat);
  // Taking over the caller's matrix puts the shape where the caller would draw it. The offset is
  // therefore in user units, while blur counts mask pixels.
  cairo_set_matrix(m, &mat);
  cairo_translate(m, dx, dy);
  cairo_set_source_rgb(m, 0, 0, 0);
  shape(m);
  cairo_fill(m);
  cairo_destroy(m);
  blur_surface(mask, (int)std::lround(blur));
  cairo_save(cr);
  // The mask is already in device pixels, so it must be laid down without the caller's scaling or
  // translation.
  cairo_identity_matrix(cr);
  set(cr, colour, alpha);
  cairo_mask_surface(cr, mask, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

static double hash2(int x, int y, unsigned seed) {
  uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xffffff) / (double)0xffffff;
}

double noise(double x, double y, unsigned seed) {
  // Floor, not truncation, keeps cells even below zero: -0.25 lies in cell -1 at fraction 0.75.
  int xi = (int)std::floor(x), yi = (int)std::floor(y);
  double fx = x - xi, fy = y - yi;
  // This easing has zero slope at both ends, so neighbouring cells meet without a visible crease.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  double a = hash2(xi, yi, seed), b = hash2(xi + 1, yi, seed);
  double c = hash2(xi, yi + 1, seed), d = hash2(xi + 1, yi + 1, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

double fbm(double x, double y, unsigned seed) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < 4; i++) {
    sum += amp * noise(x, y, seed + i * 101);
    norm += amp;
    x *= 2.03;
    y *= 2.03;
    amp *= 0.5;
  }
  // The weights 0.5, 0.25, 0.125 and 0.0625 sum to 0.9375; dividing by that restores the full 0..1
  // range.
  return sum / norm;
}

double uniform(rng &r) {
  r.state = r.state * 1664525u + 1013904223u;
  // Uses the upper 24 bits, since the low bits of such a generator repeat quickly. The result
  // stays below 1.
  return (r.state >> 8) / 16777216.0;
}

// Paints a per-pixel texture over the current path, clipped to it.
static void fill_texture(cairo_t *cr, double x, double y, double w, double h,
                         const std::function<rgb(double, double)> &colour_at) {
  // Two spare pixels cover fractional positions: x 10.6 and w 20.2 end at 30.8, and the surface
  // spans 9 to 32.
  int iw = (int)std::ceil(w) + 2, ih = (int)std::ceil(h) + 2;
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, iw, ih);
  uint8_t *d = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int j = 0; j < ih; j++)
    for (int i = 0; i < iw; i++) {
      rgb c = colour_at(i, j);
      // Clamping matters because fill_wood's shade reaches 1.04; a value over 255 would spill into
      // the neighbouring channel.
      auto byte = [](double v) { return (uint32_t)std::lround(std::min(1.0, std::max(0.0, v)) * 255); };
      *(uint32_t *)(d + j * stride + i * 4) = byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
    }
  cairo_surface_mark_dirty(s);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  cairo_set_source_surface(cr, s, std::floor(x) - 1, std::floor(y) - 1);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

void fill_wood(cairo_t *cr, double x, double y, double w, double h, unsigned seed) {
  fill_texture(cr, x, y, w, h, [&](double i, double j) {
    // Long grain along x: bands bent by low noise, with a few darker streaks.
    double warp = fbm(i * 0.006, j * 0.03, seed) * 9.0;
    double band = 0.5 + 0.5 * std::sin((j + warp * 3.0) * 0.55);
    double streak = fbm(i * 0.02, j * 0.35, seed + 7);
    // With both noises in 0..1, t runs from 0.10 to 0.85.
    double t = 0.35 + 0.25 * band + 0.5 * (streak - 0.5);
    rgb c = mix(WOOD_DARK, WOOD_LIGHT, std::min(1.0, std::max(0.0, t)));
    // Lit from above.
    double shade = 1.04 - 0.12 * (j / h);
    return rgb{c.r * shade, c.g * shade, c.b * shade};
  });
}

void fill_paper(cairo_t *cr, double x, double y, double w, double h, unsigned seed) {
  fill_texture(cr, x, y, w, h, [&](double i, double j) {
    double n = fbm(i * 0.02, j * 0.02, seed);
    double fine = noise(i * 0.7, j * 0.7, seed + 3);
    // Darker toward the edges, like old paper.
    double ex = std::min(i, w - i) / 40.0, ey = std::min(j, h - j) / 40.0;
    // Falls from 1 at the border to 0 at 40 pixels in; 20 pixels in gives 0.5, which adds 0.1125
    // to t once squared.
    double edge = 1.0 - std::min(1.0, std::min(ex, ey));
    double t = 0.18 * n + 0.04 * fine + 0.45 * edge * edge;
    return mix(PAPER, PAPER_SHADE, std::min(1.0, t));
  });
}
