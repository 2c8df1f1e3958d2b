// The pointers and the bird. Pointers are drawn at their top-left pixel, so
// the arrow's tip and the hand's fingertip are at (0, 0).
#include <cmath>

#include "art.h"
#include "draw.h"

void draw_cursor(cairo_t *cr, int) {
  static const double pts[][2] = {{1, 1}, {1, 22}, {6, 17.5}, {10, 26}, {13.5, 24.5}, {9.6, 16.2}, {16, 16}};
  cairo_move_to(cr, pts[0][0], pts[0][1]);
  for (const auto &p : pts) cairo_line_to(cr, p[0], p[1]);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  vertical_gradient(cr, 0, 26, WHITE, hex(0xf1e4c8));
  cairo_fill_preserve(cr);
  set(cr, INK);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void draw_hand(cairo_t *cr, int) {
  // Drawn pointing straight up with the fingertip at the origin, then tilted
  // so the finger points at the top-left corner and the hand trails away
  // down and to the right.
  cairo_translate(cr, 3.3, 1.2);
  cairo_rotate(cr, -0.2);
  cairo_scale(cr, 0.9, 0.9);
  auto outline = [](cairo_t *c) {
    rounded_rect(c, -3, 0, 6, 16, 3);          // index finger
    rounded_rect(c, 2.2, 8.5, 5.2, 9.5, 2.6);  // three folded fingers
    rounded_rect(c, 6.8, 9.8, 5.2, 9, 2.6);
    rounded_rect(c, 11.2, 11.4, 4.8, 8.4, 2.4);
    rounded_rect(c, -3.4, 12.5, 19.6, 12.5, 5);  // back of the hand
    // The thumb, tucked along the left side.
    cairo_save(c);
    cairo_translate(c, -3.6, 15.2);
    cairo_rotate(c, -0.5);
    rounded_rect(c, -2.6, -2.5, 9, 5, 2.5);
    cairo_restore(c);
  };
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  outline(cr);
  set(cr, INK);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  outline(cr);
  vertical_gradient(cr, 0, 26, hex(0xfff6e8), hex(0xf2cda2));
  cairo_fill(cr);
  // Creases between the folded fingers and under the thumb.
  set(cr, hex(0xb98660));
  cairo_set_line_width(cr, 0.9);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (double x : {7.1, 11.5}) {
    cairo_move_to(cr, x, 12.5);
    cairo_line_to(cr, x, 16.5);
    cairo_stroke(cr);
  }
  cairo_move_to(cr, -1.5, 17.5);
  cairo_curve_to(cr, 1, 18.5, 3, 18.5, 5, 17.5);
  cairo_stroke(cr);
  // A red cuff.
  rounded_rect(cr, -3.6, 23.2, 20, 5.2, 1.8);
  set(cr, INK);
  cairo_fill(cr);
  rounded_rect(cr, -2.6, 24.2, 18, 3.2, 1.2);
  vertical_gradient(cr, 24, 27.5, CHERRY_LIGHT, CHERRY_DARK);
  cairo_fill(cr);
}

void draw_bird(cairo_t *cr, int wings) {
  const rgb body = hex(0x2f5f9e), body_light = hex(0x5b8fd0), belly = hex(0xffb36b);
  // Tail.
  cairo_move_to(cr, 12, 17);
  cairo_line_to(cr, 2, 13);
  cairo_line_to(cr, 4, 18);
  cairo_line_to(cr, 1, 22);
  cairo_line_to(cr, 13, 20);
  cairo_close_path(cr);
  set(cr, body);
  cairo_fill_preserve(cr);
  set(cr, hex(0x173358));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  // Body and head.
  cairo_save(cr);
  cairo_translate(cr, 21, 18);
  cairo_scale(cr, 11.5, 7);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 31, 13.5, 6.2, 0, 2 * M_PI);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_path_t *shape = cairo_copy_path(cr);
  set(cr, hex(0x173358));
  cairo_set_line_width(cr, 2.2);
  cairo_stroke(cr);
  cairo_append_path(cr, shape);
  vertical_gradient(cr, 7, 25, body_light, body);
  cairo_fill(cr);
  cairo_path_destroy(shape);
  // Belly.
  cairo_save(cr);
  cairo_translate(cr, 24, 21);
  cairo_scale(cr, 9, 3.8);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  set(cr, belly);
  cairo_fill(cr);
  // Beak and eye.
  cairo_move_to(cr, 36.5, 11.5);
  cairo_line_to(cr, 42.5, 14);
  cairo_line_to(cr, 36.5, 16);
  cairo_close_path(cr);
  set(cr, hex(0xf0a020));
  cairo_fill_preserve(cr);
  set(cr, hex(0x8a5200));
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  cairo_arc(cr, 32.5, 12, 2.1, 0, 2 * M_PI);
  set(cr, WHITE);
  cairo_fill(cr);
  cairo_arc(cr, 33.1, 12, 1.2, 0, 2 * M_PI);
  set(cr, hex(0x10141c));
  cairo_fill(cr);
  // The wing, hinged at the shoulder: up, level, down. Drawn along its own
  // axis: leading edge on one side, scalloped feathers on the other.
  static const double tip[3][2] = {{12, 1}, {3, 11.5}, {13, 28.5}};
  static const double side[3] = {-1, -1, 1};  // which side the feathers trail on
  const double sx = 25, sy = 14.5;
  double dx = tip[wings][0] - sx, dy = tip[wings][1] - sy;
  double len = std::sqrt(dx * dx + dy * dy);
  cairo_save(cr);
  cairo_translate(cr, sx, sy);
  cairo_rotate(cr, std::atan2(dy, dx));
  cairo_scale(cr, 1, side[wings]);
  cairo_move_to(cr, 0, -3.5);
  cairo_curve_to(cr, len * 0.4, -6, len * 0.85, -3.5, len, 0);
  static const double scallop[4][2] = {{0.8, 3.2}, {0.6, 4.4}, {0.38, 4.9}, {0.12, 4.6}};
  double px = len, py = 0;
  for (const auto &f : scallop) {
    double qx = len * f[0], qy = f[1];
    cairo_curve_to(cr, px - 1, py + 2.6, qx + 2.5, qy + 2.2, qx, qy);
    px = qx, py = qy;
  }
  cairo_curve_to(cr, -3, 4.5, -3, -3.5, 0, -3.5);
  cairo_close_path(cr);
  cairo_restore(cr);
  vertical_gradient(cr, std::min(sy, tip[wings][1]) - 3, std::max(sy, tip[wings][1]) + 3, body_light,
                    hex(0x254c80));
  cairo_fill_preserve(cr);
  set(cr, hex(0x173358));
  cairo_set_line_width(cr, 1.3);
  cairo_stroke(cr);
}
