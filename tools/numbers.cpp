// The number pictures 0..21: bold cherry-red digits with a dark outline,
// centred in 44 x 40, squeezed sideways only when two digits need it.
#include <cmath>
#include <string>

#include "art.h"
#include "draw.h"

void draw_number(cairo_t *cr, int n) {
  const double W = 44, H = 40, size = 35, outline = 1.7;
  std::string s = std::to_string(n);
  // Two digits use the condensed cut rather than a squeezed regular one.
  face f = n < 10 ? SANS_BOLD : COND_BOLD;
  use_font(cr, f, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  double room = W - 2 * outline - 2;
  double squeeze = std::min(1.0, room / e.width);
  // Centre the ink, not the advance, so 1 and 7 sit in the middle too.
  double x = W / 2 - (e.x_bearing + e.width / 2) * squeeze;
  double y = H / 2 - (e.y_bearing + e.height / 2) + 0.5;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, squeeze, 1);
  cairo_move_to(cr, 0, 0);
  cairo_text_path(cr, s.c_str());
  cairo_restore(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  set(cr, CHERRY_RIM);
  cairo_set_line_width(cr, outline * 2);
  cairo_stroke_preserve(cr);
  cairo_pattern_t *p = cairo_pattern_create_linear(0, y + e.y_bearing, 0, y + e.y_bearing + e.height);
  cairo_pattern_add_color_stop_rgb(p, 0, CHERRY_LIGHT.r, CHERRY_LIGHT.g, CHERRY_LIGHT.b);
  cairo_pattern_add_color_stop_rgb(p, 0.55, CHERRY.r, CHERRY.g, CHERRY.b);
  cairo_pattern_add_color_stop_rgb(p, 1, CHERRY_DARK.r, CHERRY_DARK.g, CHERRY_DARK.b);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}
