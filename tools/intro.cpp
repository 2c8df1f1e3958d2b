// The intro: the title scene and the three frames of a shine sweeping over
// the title.
#include <cmath>

#include "art.h"
#include "draw.h"

// Paints the whole title scene from back to front, then, for frames 1 to 3, adds a highlight
// clipped to the letters and a set of twinkles. The title and its highlight share this baseline
// and size, so the shine stays on the lettering.
static const double TITLE_Y = 292, TITLE_SIZE = 96;

static void title_path(cairo_t *cr) {
  use_font(cr, SANS_BOLD, TITLE_SIZE);
  double w = text_width(cr, "Last Cherry");
  cairo_move_to(cr, 400 - w / 2, TITLE_Y);
  cairo_text_path(cr, "Last Cherry");
}

void draw_intro(cairo_t *cr, int frame) {
  sky(cr, 800, 420);
  sun(cr, 690, 74, 34);
  cloud(cr, 150, 70, 0.9);
  cloud(cr, 470, 52, 0.6);
  cloud(cr, 730, 200, 0.55);
  hills(cr, 800, 600, 420, 3);
  orchard_tree(cr, 105, 520, 1.45, 11);
  orchard_tree(cr, 700, 535, 1.3, 23);
  grass_tufts(cr, 0, 800, 598, 5);
  basket(cr, 400, 498, 1.0);
  title(cr, 400, TITLE_Y, TITLE_SIZE);
  ribbon(cr, 400, 318, 36, 21, 343, "a game of Nim in the cherry orchard");

  // Frame 0 is the plain scene; the twinkle table below is indexed by frame - 1 and has three
  // rows.
  if (frame == 0) return;
  // The flourish: a bright band crossing the letters, with twinkles.
  double along = 110 + (frame - 1) * 290;
  cairo_save(cr);
  title_path(cr);
  cairo_clip(cr);
  // The band is centred on x = 110, 400 or 690 and slants because the gradient's ends differ in
  // height. Both ends are transparent, so painting the whole clip leaves the other letters
  // unchanged.
  cairo_pattern_t *p = cairo_pattern_create_linear(along - 90, 300, along + 90, 160);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.4, 1, 0.95, 0.8, 0.7);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.97);
  cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 0.95, 0.8, 0.7);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  // Dropping the clip here lets the twinkles spill past the letters.
  cairo_restore(cr);
  // One row for each shining frame, holding x, y and radius; the first twinkle sits near the
  // band's centre.
  static const double twinkles[3][3][3] = {{{118, 214, 14}, {170, 262, 8}, {80, 250, 6}},
                                           {{402, 206, 16}, {360, 276, 9}, {455, 250, 7}},
                                           {{690, 212, 15}, {640, 268, 9}, {728, 252, 7}}};
  for (const auto &t : twinkles[frame - 1]) {
    cairo_pattern_t *glow = cairo_pattern_create_radial(t[0], t[1], 0, t[0], t[1], t[2] * 1.4);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.7, 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.95, 0.7, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, t[0], t[1], t[2] * 1.4, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    sparkle(cr, t[0], t[1], t[2] * 2.2, GOLD, 0.6);
    sparkle(cr, t[0], t[1], t[2] * 1.5, WHITE);
  }
}
