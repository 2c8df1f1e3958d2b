// Cherries: the glossy body, stems and leaves, the three fruit pictures and
// the title lettering.
#include <cmath>

#include "art.h"
#include "draw.h"

// Paints cherries and the title in layers, back to front, so the order of the calls decides what
// covers what. body_path only lays the outline; cherry_body fills and strokes it, then lays it
// again as a clip for the inner shading. cherry_pair and draw_fruit put leaf and stem down first
// and the body over them. The functions share the cairo context and leave its colour and line
// settings changed, so a new step sets what it needs.
static void body_path(cairo_t *cr, double cx, double cy, double r) {
  // A little wider than tall, with a dip at the top where the stem goes in.
  double ry = r * 0.94;
  cairo_move_to(cr, cx, cy - ry * 0.80);
  cairo_curve_to(cr, cx + r * 0.28, cy - ry * 1.06, cx + r * 1.02, cy - ry * 0.98, cx + r, cy - ry * 0.02);
  cairo_curve_to(cr, cx + r * 0.98, cy + ry * 0.62, cx + r * 0.55, cy + ry, cx, cy + ry);
  cairo_curve_to(cr, cx - r * 0.55, cy + ry, cx - r * 0.98, cy + ry * 0.62, cx - r, cy - ry * 0.02);
  cairo_curve_to(cr, cx - r * 1.02, cy - ry * 0.98, cx - r * 0.28, cy - ry * 1.06, cx, cy - ry * 0.80);
  cairo_close_path(cr);
}

void cherry_body(cairo_t *cr, double cx, double cy, double r, cherry_look look) {
  bool bright = look == CHERRY_BRIGHT;
  rgb light = bright ? hex(0xff9a8a) : CHERRY_LIGHT;
  rgb mid = bright ? hex(0xf23a45) : CHERRY;
  rgb dark = bright ? hex(0xb81a2c) : CHERRY_DARK;
  body_path(cr, cx, cy, r);
  // The inner circle sits up and to the left, which puts the light there. The outer one reaches
  // 1.12 r, past the outline, so the edge is near the rim colour without quite reaching it.
  cairo_pattern_t *p = cairo_pattern_create_radial(cx - r * 0.38, cy - r * 0.42, r * 0.05, cx, cy, r * 1.12);
  cairo_pattern_add_color_stop_rgb(p, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(p, 0.42, mid.r, mid.g, mid.b);
  cairo_pattern_add_color_stop_rgb(p, 0.88, dark.r, dark.g, dark.b);
  cairo_pattern_add_color_stop_rgb(p, 1, CHERRY_RIM.r, CHERRY_RIM.g, CHERRY_RIM.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  set(cr, CHERRY_RIM);
  // Small cherries still get a visible edge: r = 13 would give 0.78 and is raised to 1, r = 24
  // gives 1.44.
  cairo_set_line_width(cr, std::max(1.0, r * 0.06));
  cairo_stroke(cr);

  // The stroke used up the path, so it is laid again. The clip keeps both glows inside the body,
  // and the restore lifts it before the gloss.
  cairo_save(cr);
  body_path(cr, cx, cy, r);
  cairo_clip(cr);
  // Light bounced up from below, on the lower right.
  cairo_pattern_t *b =
      cairo_pattern_create_radial(cx + r * 0.45, cy + r * 0.75, 0, cx + r * 0.45, cy + r * 0.75, r * 0.6);
  cairo_pattern_add_color_stop_rgba(b, 0, 1, 0.55, 0.5, bright ? 0.55 : 0.4);
  cairo_pattern_add_color_stop_rgba(b, 1, 1, 0.55, 0.5, 0);
  cairo_set_source(cr, b);
  cairo_paint(cr);
  cairo_pattern_destroy(b);
  // The dip's shadow.
  cairo_pattern_t *d = cairo_pattern_create_radial(cx, cy - r * 0.78, 0, cx, cy - r * 0.78, r * 0.32);
  cairo_pattern_add_color_stop_rgba(d, 0, CHERRY_RIM.r, CHERRY_RIM.g, CHERRY_RIM.b, 0.7);
  cairo_pattern_add_color_stop_rgba(d, 1, CHERRY_RIM.r, CHERRY_RIM.g, CHERRY_RIM.b, 0);
  cairo_set_source(cr, d);
  cairo_paint(cr);
  cairo_pattern_destroy(d);
  cairo_restore(cr);

  // Gloss: a soft window-shaped highlight and a bright point.
  cairo_save(cr);
  cairo_translate(cr, cx - r * 0.42, cy - r * 0.36);
  cairo_rotate(cr, -0.7);
  // A unit circle under this scale becomes a tilted ellipse. The path keeps its shape after the
  // restore, so the fill below needs no transform.
  cairo_scale(cr, r * 0.30, r * 0.17);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  set(cr, WHITE, bright ? 0.95 : 0.85);
  cairo_fill(cr);
  cairo_arc(cr, cx - r * 0.12, cy - r * 0.55, r * 0.07, 0, 2 * M_PI);
  set(cr, WHITE, 0.8);
  cairo_fill(cr);
}

// A stem from the top of a cherry up to (tx, ty), dark under light.
static void stem(cairo_t *cr, double x, double y, double tx, double ty, double bend, double width) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The first pass is the dark stem at full width, the second a light core over it: width 3.6
  // leaves a core of 1.98.
  for (int pass = 0; pass < 2; pass++) {
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + bend * 0.2, y - (y - ty) * 0.5, tx - bend, ty + (y - ty) * 0.3, tx, ty);
    set(cr, pass ? STEM : STEM_DARK);
    cairo_set_line_width(cr, pass ? width * 0.55 : width);
    cairo_stroke(cr);
  }
}

void cherry_pair(cairo_t *cr, double x, double y, double s) {
  leaf(cr, x, y, 26 * s, -0.35, LEAF);
  // The stems start just below the dips, at y + 36 s where the left dip is near y + 34.2 s, so the
  // bodies drawn afterwards hide their ends.
  stem(cr, x - 14 * s, y + 36 * s, x, y, -4 * s, 3.2 * s);
  stem(cr, x + 12 * s, y + 42 * s, x, y, 6 * s, 3.2 * s);
  cherry_body(cr, x + 12 * s, y + 50 * s, 13 * s, CHERRY_PLAIN);
  cherry_body(cr, x - 14 * s, y + 44 * s, 13 * s, CHERRY_PLAIN);
}

// The fruit cell is 80 x 75; the body sits low, stem and leaf in the top
// third, which the row above may cover.
void draw_fruit(cairo_t *cr, int state) {
  const double cx = 40, r = 24;
  double cy = state == 2 ? 45 : 47;  // a chosen cherry is lifted a little
  if (state == 2) {
    // A golden disc behind the chosen cherry: reads as chosen at any size.
    cairo_arc(cr, cx, cy + 1, r + 8, 0, 2 * M_PI);
    // With r = 24 the gradient runs from radius 12 to 32, so its gold stop at 0.7 falls at 26,
    // just outside the fruit: what shows is a ring going from gold to dark gold.
    cairo_pattern_t *p = cairo_pattern_create_radial(cx, cy, r * 0.5, cx, cy, r + 8);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.97, 0.72);
    cairo_pattern_add_color_stop_rgb(p, 0.7, GOLD.r, GOLD.g, GOLD.b);
    cairo_pattern_add_color_stop_rgb(p, 1, GOLD_DARK.r, GOLD_DARK.g, GOLD_DARK.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    set(cr, hex(0x8a5a08));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  // Two discs, the larger first: radius 29.5, then 27.2 over it, leaves a yellow edge 2.3 wide
  // around the paler light.
  if (state == 1) {
    // A warm light around the fruit under the pointer.
    cairo_arc(cr, cx, cy + 1, r + 5.5, 0, 2 * M_PI);
    set(cr, hex(0xffd84a));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + 1, r + 3.2, 0, 2 * M_PI);
    set(cr, hex(0xfff7c8));
    cairo_fill(cr);
  }
  leaf(cr, cx + 6, 10, 25, -0.14, state == 1 ? LEAF_LIGHT : LEAF);
  // The top end and the leaf stay put in every state; lifting a chosen cherry by 2 only shortens
  // the stem.
  stem(cr, cx + 1, cy - r * 0.72, cx + 6, 9, 5, 3.6);
  cherry_body(cr, cx, cy, r, state == 0 ? CHERRY_PLAIN : CHERRY_BRIGHT);
  if (state == 2) {
    // A tick badge on the lower right.
    double bx = 64, by = 60;
    // The badge covers x 55 to 73 and y 51 to 69, inside the 80 x 75 cell. The smaller disc on top
    // leaves a dark rim of 1.5.
    cairo_arc(cr, bx, by, 9, 0, 2 * M_PI);
    set(cr, hex(0x1d5a1c));
    cairo_fill(cr);
    cairo_arc(cr, bx, by, 7.5, 0, 2 * M_PI);
    vertical_gradient(cr, by - 8, by + 8, LEAF_LIGHT, LEAF_MID);
    cairo_fill(cr);
    cairo_move_to(cr, bx - 4, by);
    cairo_line_to(cr, bx - 1, by + 3.5);
    cairo_line_to(cr, bx + 4.5, by - 3.5);
    set(cr, WHITE);
    cairo_set_line_width(cr, 2.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
}

void title(cairo_t *cr, double cx, double y, double size) {
  const char *name = "Last Cherry";
  use_font(cr, SANS_BOLD, size);
  double w = text_width(cr, name), x = cx - w / 2;
  // Takes the context as a parameter because the same letters are laid both on cr and on the
  // context the shadow callback receives.
  auto path = [&](cairo_t *c) {
    use_font(c, SANS_BOLD, size);
    cairo_move_to(c, x, y);
    cairo_text_path(c, name);
  };
  soft_shadow(
      cr,
      [&](cairo_t *m) {
        path(m);
        cairo_set_line_width(m, size * 0.16);
        cairo_set_line_join(m, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(m);
      },
      size * 0.1, 0, size * 0.06, SHADOW, 0.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // One path serves both strokes and the fill. Strokes straddle the outline, so at size 100 the
  // rim reaches 8 out and the cream 4, leaving 4 of rim; the fill then covers the inner halves.
  path(cr);
  set(cr, CHERRY_RIM);
  cairo_set_line_width(cr, size * 0.16);
  cairo_stroke_preserve(cr);
  set(cr, CREAM);
  cairo_set_line_width(cr, size * 0.08);
  cairo_stroke_preserve(cr);
  // Shades from above the capitals down to the baseline; the tail of the y hangs below it and
  // keeps the last, dark colour.
  cairo_pattern_t *p = cairo_pattern_create_linear(0, y - size * 0.75, 0, y);
  cairo_pattern_add_color_stop_rgb(p, 0, CHERRY_LIGHT.r, CHERRY_LIGHT.g, CHERRY_LIGHT.b);
  cairo_pattern_add_color_stop_rgb(p, 0.5, CHERRY.r, CHERRY.g, CHERRY.b);
  cairo_pattern_add_color_stop_rgb(p, 1, CHERRY_DARK.r, CHERRY_DARK.g, CHERRY_DARK.b);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // Gloss across the top of the letters.
  cairo_save(cr);
  path(cr);
  cairo_clip(cr);
  // Clipped to the letters, this band lightens them only from 0.8 to 0.44 of the size above the
  // baseline.
  cairo_rectangle(cr, x - 10, y - size * 0.8, w + 20, size * 0.36);
  set(cr, WHITE, 0.22);
  cairo_fill(cr);
  cairo_restore(cr);
}

void ribbon(cairo_t *cr, double cx, double top, double height, double size, double base, const char *line) {
  use_font(cr, SANS_BOLD, size);
  double w = text_width(cr, line), pad = height / 2;
  rounded_rect(cr, cx - w / 2 - pad, top, w + 2 * pad, height, height / 2);
  set(cr, CREAM, 0.92);
  cairo_fill_preserve(cr);
  set(cr, PAPER_EDGE);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  text(cr, SANS_BOLD, size, cx, base, line, CENTRE, INK_SOFT);
}
