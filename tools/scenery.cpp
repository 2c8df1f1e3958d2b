// Sky, sun, clouds, hills, grass and orchard trees.
#include <cmath>

#include "art.h"
#include "draw.h"

// Paints from the top of the picture to 2 units below the horizon. The gradient ends at the
// horizon and cairo pads it with the last stop, so the extra strip is plain haze and no gap can
// open above the hills drawn over it.
void sky(cairo_t *cr, double w, double horizon) {
  cairo_pattern_t *p = cairo_pattern_create_linear(0, 0, 0, horizon);
  cairo_pattern_add_color_stop_rgb(p, 0, SKY_TOP.r, SKY_TOP.g, SKY_TOP.b);
  cairo_pattern_add_color_stop_rgb(p, 0.75, SKY_LOW.r, SKY_LOW.g, SKY_LOW.b);
  cairo_pattern_add_color_stop_rgb(p, 1, HAZE.r, HAZE.g, HAZE.b);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, 0, w, horizon + 2);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void sun(cairo_t *cr, double x, double y, double r) {
  // The glow holds its full 0.7 alpha out to 0.6 r, then fades to zero at 3.2 r. The arc that is
  // filled has that same outer radius, so its edge is invisible; a smaller arc would show a hard
  // rim.
  cairo_pattern_t *glow = cairo_pattern_create_radial(x, y, r * 0.6, x, y, r * 3.2);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.96, 0.75, 0.7);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.96, 0.75, 0);
  cairo_set_source(cr, glow);
  cairo_arc(cr, x, y, r * 3.2, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  // The inner circle is moved up and left by 0.3 r on each axis, which puts the highlight off
  // centre. It must stay inside the outer circle for the gradient to cover the whole disc.
  cairo_pattern_t *disc = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, 0, x, y, r);
  cairo_pattern_add_color_stop_rgb(disc, 0, 1, 0.98, 0.86);
  cairo_pattern_add_color_stop_rgb(disc, 1, SUN.r, SUN.g, SUN.b);
  cairo_set_source(cr, disc);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(disc);
}

// Only adds circles to the path; the caller sets the colour and fills. Each row holds an x offset,
// a y offset and a radius, all multiplied by s.
static void cloud_path(cairo_t *cr, double x, double y, double s) {
  static const double puffs[][3] = {{-38, 4, 20}, {-16, -10, 26}, {12, -16, 30}, {38, -4, 22},
                                    {56, 8, 16},  {-52, 12, 13},  {0, 8, 24},    {30, 10, 20}};
  for (const auto &p : puffs) {
    // Without a new sub-path, cairo_arc would draw a straight line from the end of the last circle
    // to the start of this one.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + p[0] * s, y + p[1] * s, p[2] * s, 0, 2 * M_PI);
  }
}

void cloud(cairo_t *cr, double x, double y, double s) {
  // Puffs flattened along the bottom, shaded underneath.
  cairo_save(cr);
  // The clip ends at y + 20 s while the puffs reach down to y + 32 s, and that cut makes the flat
  // underside. On the other three sides it is larger than the puffs: their top is at y - 46 s,
  // where the gradient also starts.
  cairo_rectangle(cr, x - 90 * s, y - 60 * s, 180 * s, 80 * s);
  cairo_clip(cr);
  vertical_gradient(cr, y - 46 * s, y + 20 * s, CLOUD, CLOUD_SHADE);
  cloud_path(cr, x, y, s);
  // The circles overlap, so the fill must use the winding rule; even-odd would punch holes where
  // two of them meet. The restore below drops both this rule and the clip.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A wavy band filled from its top edge down to `bottom`.
static void band(cairo_t *cr, double w, double base, double bottom, double amp, double wave, double phase,
                 rgb top, rgb low) {
  cairo_move_to(cr, 0, bottom);
  // Runs one step past w, so the wave still covers the right edge when w is not a multiple of 4.
  // The weights 0.6 and 0.4 add up to 1, which keeps the crest within amp of base, and the
  // gradient can therefore start at base - amp.
  for (double x = 0; x <= w + 4; x += 4) {
    double y =
        base - amp * (0.6 * std::sin(x / wave + phase) + 0.4 * std::sin(x / (wave * 0.43) + phase * 2.1));
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, w, bottom);
  cairo_close_path(cr);
  vertical_gradient(cr, base - amp, bottom, top, low);
  cairo_fill(cr);
}

// The trunk runs from y - 8 s to y + s, so it tucks 3 s under the crown, whose lowest point is y -
// 5 s, and sinks slightly below the ground line. Colours are mixed toward the hills to make the
// tree look distant.
static void far_tree(cairo_t *cr, double x, double y, double s) {
  set(cr, mix(BARK, HILL_FAR, 0.45));
  cairo_rectangle(cr, x - 1.5 * s, y - 8 * s, 3 * s, 9 * s);
  cairo_fill(cr);
  cairo_arc(cr, x, y - 13 * s, 8 * s, 0, 2 * M_PI);
  vertical_gradient(cr, y - 21 * s, y - 5 * s, mix(LEAF_LIGHT, HILL_FAR, 0.4), mix(LEAF, HILL_MID, 0.5));
  cairo_fill(cr);
}

// Works from back to front: each band is filled down to h and the next one, lower on the page,
// paints over its bottom part. The trees come between the first two bands, so the middle hill can
// hide their feet.
void hills(cairo_t *cr, double w, double h, double horizon, unsigned seed) {
  rng r{seed};
  band(cr, w, horizon - 22, h, 16, 90, seed * 0.7, mix(HILL_FAR, SKY_LOW, 0.35), HILL_FAR);
  // A row of small round trees on the far hill.
  for (double x = 10 + uniform(r) * 20; x < w; x += 34 + uniform(r) * 40) {
    // Every tree takes its draws from the same generator in a fixed order, so an added or removed
    // draw shifts all the trees after it.
    double y = horizon - 16 + uniform(r) * 10;
    far_tree(cr, x, y, 0.8 + uniform(r) * 0.4);
  }
  band(cr, w, horizon + 4, h, 12, 140, seed * 1.3 + 1, HILL_MID, mix(HILL_MID, GRASS, 0.6));
  band(cr, w, horizon + 34, h, 8, 200, seed * 0.4 + 2, GRASS, GRASS_DARK);
}

// The leaf grows from its stalk at (x, y) along angle. Everything is drawn in its own rotated
// axes, including the gradient, so the lighter half turns with the leaf and does not follow the
// sun.
void leaf(cairo_t *cr, double x, double y, double length, double angle, rgb colour) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  // This is the reach of the curve's control points, not the real half width, which comes to about
  // two thirds of it. A leaf of length 30 has w = 12.6 and bulges roughly 8.5 to each side.
  double w = length * 0.42;
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, length * 0.3, -w, length * 0.75, -w * 0.8, length, 0);
  cairo_curve_to(cr, length * 0.75, w * 0.8, length * 0.3, w, 0, 0);
  cairo_close_path(cr);
  cairo_pattern_t *p = cairo_pattern_create_linear(0, -w, 0, w);
  rgb light = mix(colour, LEAF_LIGHT, 0.45), dark = mix(colour, LEAF_DEEP, 0.35);
  cairo_pattern_add_color_stop_rgb(p, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
  cairo_set_source(cr, p);
  // Keeps the path so that the stroke below can outline the same shape. The context holds its own
  // reference to the pattern, so it can be released right after the fill.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  set(cr, mix(colour, LEAF_DEEP, 0.6));
  // The floor of 0.8 applies up to length 16, which covers the small rim leaves of a crown; a leaf
  // of length 30 gets 1.5.
  cairo_set_line_width(cr, std::max(0.8, length * 0.05));
  cairo_stroke(cr);
  // Midrib.
  cairo_move_to(cr, length * 0.08, 0);
  cairo_curve_to(cr, length * 0.4, -w * 0.1, length * 0.7, -w * 0.05, length * 0.92, 0);
  set(cr, mix(colour, LEAF_LIGHT, 0.7), 0.8);
  cairo_set_line_width(cr, std::max(0.6, length * 0.035));
  cairo_stroke(cr);
  cairo_restore(cr);
}

void grass_tufts(cairo_t *cr, double x0, double x1, double y, unsigned seed) {
  rng r{seed};
  // Nothing here saves the context, so the round cap, the line width and the last colour stay set
  // for the caller.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (double x = x0; x < x1; x += 5 + uniform(r) * 9) {
    int blades = 3 + (int)(uniform(r) * 3);
    for (int b = 0; b < blades; b++) {
      double lean = (uniform(r) - 0.5) * 8, len = 6 + uniform(r) * 8;
      double bx = x + b * 1.6;
      cairo_move_to(cr, bx, y);
      cairo_curve_to(cr, bx, y - len * 0.5, bx + lean * 0.5, y - len * 0.8, bx + lean, y - len);
      set(cr, mix(GRASS_DARK, LEAF_LIGHT, uniform(r) * 0.7));
      cairo_set_line_width(cr, 1.6);
      // Each blade is stroked on its own because each has its own colour; one stroke for the whole
      // tuft would give all blades the last colour.
      cairo_stroke(cr);
    }
  }
}

// A crown: overlapping leafy clumps, darker toward the bottom and the middle,
// with loose leaves along the rim.
static void crown(cairo_t *cr, double cx, double cy, double rx, double ry, unsigned seed) {
  rng r{seed};
  soft_shadow(
      cr,
      [&](cairo_t *m) {
        // A unit circle under a scaled matrix gives an ellipse. The restore brings the matrix back
        // but keeps the path, because cairo does not save the path with the rest of the state. The
        // other ellipses here use the same trick.
        cairo_save(m);
        cairo_translate(m, cx, cy);
        cairo_scale(m, rx, ry);
        cairo_arc(m, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(m);
      },
      14, 6, 10, LEAF_DEEP, 0.45);
  // Back layer: one dark mass so no sky shows through between clumps.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx * 0.96, ry * 0.96);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  set(cr, LEAF_DARK);
  cairo_fill(cr);
  const int clumps = 34;
  for (int i = 0; i < clumps; i++) {
    // Clumps spiral from the rim inward, so the inner ones sit on top.
    double t = (double)i / clumps;
    // Each clump turns about 137.5 degrees from the last, so neighbours in drawing order land far
    // apart and no spokes form. Meanwhile d falls from 0.95 for the first clump to about 0.22 for
    // the last.
    double a = i * 2.39996 + uniform(r) * 0.3;
    double d = 0.95 - 0.75 * t;
    double x = cx + std::cos(a) * rx * d * 0.85, y = cy + std::sin(a) * ry * d * 0.85;
    double rad = std::min(rx, ry) * (0.28 + 0.12 * uniform(r));
    // Light from the upper left.
    double lit = 0.5 + 0.5 * (-(x - cx) / rx * 0.5 - (y - cy) / ry * 0.8);
    // For a clump half a radius left and half a radius up, lit is 0.5 + 0.5 * (0.25 + 0.4) =
    // 0.825; the mirrored spot at lower right gets 0.175.
    lit = std::min(1.0, std::max(0.0, lit));
    rgb top = mix(LEAF, LEAF_LIGHT, lit * 0.8), low = mix(LEAF_DARK, LEAF_MID, lit);
    cairo_pattern_t *p = cairo_pattern_create_radial(x - rad * 0.35, y - rad * 0.45, rad * 0.1, x, y, rad);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, low.r, low.g, low.b);
    cairo_arc(cr, x, y, rad, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    set(cr, LEAF_DEEP, 0.35);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }
  // Small leaves all over give the clumps a foliage texture.
  for (int i = 0; i < (int)(rx * ry / 90); i++) {
    // The square root spreads leaves evenly over the area; a plain draw would crowd them at the
    // centre. A draw of 0.25 gives d = 0.45, half of the 0.9 limit. The number of leaves follows
    // the crown's size: radii of 78 and 62 give 53.
    double a = uniform(r) * 2 * M_PI, d = std::sqrt(uniform(r)) * 0.9;
    double x = cx + std::cos(a) * rx * d, y = cy + std::sin(a) * ry * d;
    double lit = std::min(1.0, std::max(0.0, 0.5 - (x - cx) / rx * 0.3 - (y - cy) / ry * 0.5));
    rgb c = uniform(r) < 0.5 ? mix(LEAF_MID, LEAF_LIGHT, lit) : mix(LEAF_DARK, LEAF, lit);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, uniform(r) * 2 * M_PI);
    double len = 6 + uniform(r) * 5;
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, len * 0.3, -len * 0.35, len * 0.7, -len * 0.3, len, 0);
    cairo_curve_to(cr, len * 0.7, len * 0.3, len * 0.3, len * 0.35, 0, 0);
    cairo_restore(cr);
    set(cr, c, 0.55);
    cairo_fill(cr);
  }
  // Loose leaves on the rim break the round outline.
  for (int i = 0; i < 46; i++) {
    // One leaf about every 7.8 degrees, slightly jittered. Using a as the base of the leaf's
    // direction makes it point outward from the crown. Its length does not scale with rx and ry.
    double a = i * (2 * M_PI / 46) + uniform(r) * 0.1;
    double x = cx + std::cos(a) * rx * 0.9, y = cy + std::sin(a) * ry * 0.9;
    double lit = std::min(1.0, std::max(0.0, 0.5 - std::cos(a) * 0.25 - std::sin(a) * 0.4));
    leaf(cr, x, y, 9 + uniform(r) * 6, a + (uniform(r) - 0.5) * 0.9, mix(LEAF_MID, LEAF_LIGHT, lit));
  }
}

// Half width w sets the outline: 1.5 w at the foot, 0.75 w at the waist and 2.2 w at the top. A
// width of 18 gives 27, 13.5 and 39.6 across. The vertical offsets, such as 20 and 8, are fixed,
// so a very short trunk would distort. The flat top is meant to end up under a crown.
static void trunk(cairo_t *cr, double x, double ground, double top, double width) {
  double w = width / 2;
  cairo_move_to(cr, x - w * 1.5, ground);
  cairo_curve_to(cr, x - w * 0.8, ground - 6, x - w * 0.7, ground - 20, x - w * 0.75, (ground + top) / 2);
  cairo_curve_to(cr, x - w * 0.8, top + 20, x - w * 1.6, top + 8, x - w * 2.2, top);
  cairo_line_to(cr, x + w * 2.2, top);
  cairo_curve_to(cr, x + w * 1.6, top + 8, x + w * 0.8, top + 20, x + w * 0.75, (ground + top) / 2);
  cairo_curve_to(cr, x + w * 0.7, ground - 20, x + w * 0.8, ground - 6, x + w * 1.5, ground);
  cairo_close_path(cr);
  cairo_pattern_t *p = cairo_pattern_create_linear(x - w, 0, x + w, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, BARK_LIGHT.r, BARK_LIGHT.g, BARK_LIGHT.b);
  cairo_pattern_add_color_stop_rgb(p, 0.55, BARK.r, BARK.g, BARK.b);
  cairo_pattern_add_color_stop_rgb(p, 1, BARK_DARK.r, BARK_DARK.g, BARK_DARK.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  set(cr, BARK_DARK);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // A few bark lines.
  set(cr, BARK_DARK, 0.55);
  cairo_set_line_width(cr, 1.2);
  for (int i = -1; i <= 1; i++) {
    double bx = x + i * w * 0.4;
    cairo_move_to(cr, bx, ground - 4);
    // The end shifts by i * 3, so the outer lines lean apart as the trunk widens toward the top.
    cairo_curve_to(cr, bx + 2, ground - 20, bx - 2, top + 30, bx + i * 3, top + 10);
    cairo_stroke(cr);
  }
}

void orchard_tree(cairo_t *cr, double x, double ground, double s, unsigned seed) {
  // Shadow on the grass first.
  cairo_save(cr);
  cairo_translate(cr, x + 6 * s, ground);
  cairo_scale(cr, 70 * s, 9 * s);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  set(cr, LEAF_DEEP, 0.3);
  cairo_fill(cr);
  // The trunk ends at 70 s above ground while the crown reaches down to 48 s, so the crown must be
  // drawn second to hide the trunk's flat top.
  trunk(cr, x, ground, ground - 70 * s, 18 * s);
  crown(cr, x, ground - 110 * s, 78 * s, 62 * s, seed);
  // Cherries spread over the crown, more of them low down where they hang.
  static const double spots[][2] = {{-0.62, 0.05},  {-0.25, 0.32}, {0.22, 0.18}, {0.6, 0.02}, {0.02, -0.22},
                                    {-0.42, -0.34}, {0.38, -0.38}, {-0.02, 0.5}, {0.5, 0.42}, {-0.6, 0.45}};
  // A generator separate from the crown's, so changing how many draws the crown makes does not
  // move the cherries.
  rng r{seed + 17};
  for (const auto &p : spots) {
    // Spots are fractions of the crown's radii, so 110, 78 and 62 must match the crown call above.
    // With s = 1 and both draws at 0.5, the spot (0.6, 0.02) lands at x + 46.8 and ground -
    // 118.76.
    double px = x + (p[0] + (uniform(r) - 0.5) * 0.08) * 78 * s;
    double py = ground - 110 * s + (p[1] + (uniform(r) - 0.5) * 0.08) * 62 * s - 10 * s;
    cherry_pair(cr, px, py, 0.4 * s);
  }
}

// Only the crown follows rx and ry; the shadow and the trunk width are fixed sizes. The trunk
// stops 0.4 ry above the crown's lowest point, so the crown covers its top. The constant seed
// gives the same crown settings on each call.
void match_tree(cairo_t *cr, double cx, double ground, double crown_cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx + 10, ground + 2);
  cairo_scale(cr, 120, 12);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  set(cr, LEAF_DEEP, 0.3);
  cairo_fill(cr);
  trunk(cr, cx, ground, crown_cy + ry * 0.6, 52);
  crown(cr, cx, crown_cy, rx, ry, 4242);
}

void basket(cairo_t *cr, double at_x, double at_top, double scale) {
  // Drawn at unit scale around (cx, top), then placed.
  cairo_save(cr);
  cairo_translate(cr, at_x, at_top);
  cairo_scale(cr, scale, scale);
  const double cx = 0, top = 0;
  const double w = 190, h = 78;
  soft_shadow(
      cr,
      [&](cairo_t *m) {
        cairo_save(m);
        cairo_translate(m, cx, top + h);
        cairo_scale(m, w * 0.62, 12);
        cairo_arc(m, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(m);
      },
      8, 0, 0, LEAF_DEEP, 0.5);
  // The pile of cherries first, so the basket's front covers their bottoms.
  rng r{77};
  for (int row = 0; row < 3; row++)
    for (int i = 0; i < 7 - row * 2; i++) {
      // Rows hold 7, 5 and 3 cherries, 26 apart and centred: row 0 runs from -78 to 78, row 1 from
      // -52 to 52, row 2 from -26 to 26, before jitter.
      double x = cx - (6 - row * 2) * 13 + i * 26 + (uniform(r) - 0.5) * 6;
      double y = top + 6 - row * 17 + (uniform(r) - 0.5) * 4;
      cherry_body(cr, x, y, 15, CHERRY_PLAIN);
    }
  leaf(cr, cx + 22, top - 44, 30, -0.5, LEAF);
  leaf(cr, cx - 30, top - 36, 26, M_PI + 0.6, LEAF_MID);
  // Wicker body: a trapezoid with woven bands.
  auto body = [&](cairo_t *c) {
    cairo_move_to(c, cx - w / 2, top);
    cairo_line_to(c, cx + w / 2, top);
    cairo_curve_to(c, cx + w / 2 - 6, top + h * 0.6, cx + w * 0.38, top + h, cx + w * 0.3, top + h);
    cairo_line_to(c, cx - w * 0.3, top + h);
    cairo_curve_to(c, cx - w * 0.38, top + h, cx - w / 2 + 6, top + h * 0.6, cx - w / 2, top);
    cairo_close_path(c);
  };
  // The body path is built three times, for the fill, the clip and the outline, because cairo_fill
  // and cairo_clip both consume it.
  body(cr);
  vertical_gradient(cr, top, top + h, hex(0xd89a55), hex(0x8a5527));
  cairo_fill(cr);
  cairo_save(cr);
  body(cr);
  cairo_clip(cr);
  for (int band = 0; band < 5; band++) {
    double y = top + 8 + band * 15;
    for (int k = 0; k < 14; k++) {
      // Odd bands shift by half a pitch, like bricks. The last pieces run past the basket's right
      // side, and the clip trims them to its slanted shape.
      double x = cx - w / 2 + k * 15 + (band % 2) * 7.5;
      rounded_rect(cr, x, y - 5, 13, 10, 5);
      vertical_gradient(cr, y - 5, y + 5, hex(0xf0bb74), hex(0xa86a33));
      cairo_fill_preserve(cr);
      set(cr, hex(0x6a3f18), 0.7);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);
  // The outline comes after the restore, since the clip would cut off the outer half of its
  // stroke.
  body(cr);
  set(cr, hex(0x5a3412));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // Rim.
  rounded_rect(cr, cx - w / 2 - 6, top - 6, w + 12, 13, 6.5);
  vertical_gradient(cr, top - 6, top + 7, hex(0xe9b56f), hex(0x9a6230));
  cairo_fill_preserve(cr);
  set(cr, hex(0x5a3412));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_restore(cr);
}
