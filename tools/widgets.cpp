// The game's buttons, boards, cards, number plates and link text.
#include <cmath>

#include "draw.h"

// Paints interface pieces onto the caller's cairo context, mostly as rounded outlines filled in
// layers from back to front. Buttons and links take a hit rectangle and cover the pixels from x0 +
// 1 to x1, while the other pieces take plain coordinates. A button's face and its label look up
// the same colour set, so they always match.
struct button_colours {
  rgb light, mid, dark, rim, label, label_shadow;
};

// Any style other than red or green falls back to wood.
static button_colours colours_of(button_style s) {
  switch (s) {
    case BUTTON_RED:
      return {CHERRY_LIGHT, CHERRY, CHERRY_DARK, CHERRY_RIM, CREAM, CHERRY_RIM};
    case BUTTON_GREEN:
      return {LEAF_LIGHT, LEAF, LEAF_MID, LEAF_DEEP, CREAM, LEAF_DEEP};
    default:
      return {WOOD_LIGHT, WOOD, WOOD_DARK, WOOD_EDGE, CREAM, WOOD_EDGE};
  }
}

void button_body(cairo_t *cr, double x, double y, double w, double h, button_style style) {
  button_colours c = colours_of(style);
  // Low buttons get rounder ends in proportion: a height of 14 gives a radius of 5, and from 22.4
  // up it stays at 8.
  double r = std::min(8.0, h / 2.8);
  // The rim doubles as a 2-pixel lip at the bottom, so the button stands up
  // without spilling a shadow outside its hit rectangle.
  rounded_rect(cr, x, y, w, h, r);
  set(cr, c.rim);
  cairo_fill(cr);
  // The face stops 3 pixels short of the bottom but only 1 short of the other sides, which leaves
  // the lip showing.
  rounded_rect(cr, x + 1, y + 1, w - 2, h - 4, r - 1);
  cairo_pattern_t *p = cairo_pattern_create_linear(0, y + 1, 0, y + h - 3);
  cairo_pattern_add_color_stop_rgb(p, 0, c.light.r, c.light.g, c.light.b);
  cairo_pattern_add_color_stop_rgb(p, 0.55, c.mid.r, c.mid.g, c.mid.b);
  cairo_pattern_add_color_stop_rgb(p, 1, c.dark.r, c.dark.g, c.dark.b);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this drops only ours; without it every
  // button drawn would leak one.
  cairo_pattern_destroy(p);
  // Gloss on the upper half.
  rounded_rect(cr, x + 3, y + 2, w - 6, (h - 4) * 0.45, std::max(1.0, r - 2));
  cairo_pattern_t *g = cairo_pattern_create_linear(0, y + 2, 0, y + 2 + (h - 4) * 0.45);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.45);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.08);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void button(cairo_t *cr, hit hr, const char *label, button_style style, double label_size) {
  double x = hr.x0 + 1, y = hr.y0 + 1, w = hr.x1 - hr.x0, h = hr.y1 - hr.y0;
  button_body(cr, x, y, w, h, style);
  button_colours c = colours_of(style);
  // A label size of zero or less means fit to the height: 30 pixels high gives 18.6, rounded to
  // 19.
  double size = label_size > 0 ? label_size : std::round(h * 0.62);
  // Subtracting 2 centres the label on the face, not on the face plus lip.
  double base = y + (h - 2) / 2 + size * 0.36;
  text(cr, SANS_BOLD, size, x + w / 2, base + 1, label, CENTRE, c.label_shadow);
  text(cr, SANS_BOLD, size, x + w / 2, base, label, CENTRE, c.label);
}

void wood_board(cairo_t *cr, double x, double y, double w, double h, double r, unsigned seed, bool shadow) {
  if (shadow)
    soft_shadow(
        cr, [&](cairo_t *m) { rounded_rect(m, x, y, w, h, r); }, 8, 0, 4, SHADOW, 0.45);
  rounded_rect(cr, x, y, w, h, r);
  // The edge is stroked below without a new path, so fill_wood has to leave this outline current.
  fill_wood(cr, x, y, w, h, seed);
  set(cr, WOOD_EDGE);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // Bevel: a light line inside the top edge, a dark one inside the bottom.
  rounded_rect(cr, x + 3.5, y + 3.5, w - 7, h - 7, std::max(1.0, r - 3));
  set(cr, WOOD_LIGHT, 0.55);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  // Nail heads in the corners.
  double inset = std::min(10.0, r + 3);
  // The inset follows the corner radius up to 10, so a radius of 5 puts the nails 8 pixels in from
  // each side.
  double nx[4] = {x + inset, x + w - inset, x + inset, x + w - inset};
  double ny[4] = {y + inset, y + inset, y + h - inset, y + h - inset};
  for (int i = 0; i < 4; i++) {
    cairo_arc(cr, nx[i], ny[i], 2.6, 0, 2 * M_PI);
    // The bright inner circle sits up and to the left of the nail's centre, so the head looks lit
    // from there.
    cairo_pattern_t *p = cairo_pattern_create_radial(nx[i] - 0.8, ny[i] - 0.8, 0.3, nx[i], ny[i], 2.6);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.93, 0.9, 0.82);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.42, 0.38, 0.32);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
}

void paper_card(cairo_t *cr, double x, double y, double w, double h, double r, unsigned seed, bool shadow) {
  if (shadow)
    soft_shadow(
        cr, [&](cairo_t *m) { rounded_rect(m, x, y, w, h, r); }, 10, 0, 5, SHADOW, 0.4);
  rounded_rect(cr, x, y, w, h, r);
  // As with the wood, the edge stroke reuses the outline after this call.
  fill_paper(cr, x, y, w, h, seed);
  set(cr, PAPER_EDGE);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void number_plate(cairo_t *cr, double x, double y, double w, double h) {
  // The frame reaches 2 pixels outside the given rectangle, so callers must leave room for it.
  rounded_rect(cr, x - 2, y - 2, w + 4, h + 4, 9);
  set(cr, WOOD_EDGE);
  cairo_fill(cr);
  rounded_rect(cr, x, y, w, h, 7);
  set(cr, PAPER);
  cairo_fill(cr);
  // A thin inner shadow along the top edge makes the plate look sunk in;
  // it stays above where the number picture lands.
  cairo_save(cr);
  rounded_rect(cr, x, y, w, h, 7);
  // The clip keeps the paint inside the rounded corners, and the restore at the end lifts it again
  // for later drawing.
  cairo_clip(cr);
  cairo_pattern_t *p = cairo_pattern_create_linear(0, y, 0, y + 3);
  cairo_pattern_add_color_stop_rgba(p, 0, SHADOW.r, SHADOW.g, SHADOW.b, 0.35);
  cairo_pattern_add_color_stop_rgba(p, 1, SHADOW.r, SHADOW.g, SHADOW.b, 0.0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

void link_text(cairo_t *cr, hit hr, const char *s, double size) {
  // The font must be set before measuring, or the width would belong to whichever font was last in
  // use.
  use_font(cr, SANS_BOLD, size);
  double w = text_width(cr, s);
  // Whole pixels keep the underline sharp: x0 10, x1 50 and a width of 20.4 give 20.8, so 21.
  double x = std::round(hr.x0 + 1 + (hr.x1 - hr.x0 - w) / 2);
  double base = hr.y1 - 1;  // leaves the bottom row for the underline
  text(cr, SANS_BOLD, size, x, base, s, LEFT, LINK);
  set(cr, LINK);
  cairo_rectangle(cr, x, hr.y1, std::round(w), 1);
  cairo_fill(cr);
}

// Returns the width drawn, so a caller can place what follows the key.
double keycap(cairo_t *cr, double x, double baseline, const char *label, double size) {
  use_font(cr, SANS_BOLD, size);
  double tw = text_width(cr, label);
  // Never narrower than high, so a single letter gets a square key: at size 10 with a 4 pixel
  // label, 13 is raised to 15.5.
  double h = size * 1.55, w = std::max(h, tw + size * 0.9);
  double y = baseline - size * 1.12;
  rounded_rect(cr, x, y, w, h, size * 0.3);
  set(cr, WOOD_EDGE);
  cairo_fill(cr);
  rounded_rect(cr, x + 1, y + 1, w - 2, h - 3.5, size * 0.25);
  vertical_gradient(cr, y, y + h, WHITE, hex(0xeadcc0));
  cairo_fill(cr);
  text(cr, SANS_BOLD, size, x + w / 2, baseline - 1, label, CENTRE, INK);
  return w;
}

void sparkle(cairo_t *cr, double x, double y, double r, rgb colour, double alpha) {
  cairo_move_to(cr, x, y - r);
  // Both control points sit close to the centre, which pulls each side inwards into a four-pointed
  // star. With r 10 the tips are 10 out, but the middle of a side is only 2.15 across and 2.15 up
  // or down.
  cairo_curve_to(cr, x + r * 0.12, y - r * 0.12, x + r * 0.12, y - r * 0.12, x + r, y);
  cairo_curve_to(cr, x + r * 0.12, y + r * 0.12, x + r * 0.12, y + r * 0.12, x, y + r);
  cairo_curve_to(cr, x - r * 0.12, y + r * 0.12, x - r * 0.12, y + r * 0.12, x - r, y);
  cairo_curve_to(cr, x - r * 0.12, y - r * 0.12, x - r * 0.12, y - r * 0.12, x, y - r);
  cairo_close_path(cr);
  set(cr, colour, alpha);
  cairo_fill(cr);
}
