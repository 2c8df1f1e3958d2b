// The pointer as the game reads it. A mouse hovers and stays where it was
// left; a finger has no place once lifted, and a target that fits a mouse is
// small under it, so a finger's press that lands on no target acts on the
// nearest one within reach. Only the platform tells a finger from a mouse
// (sense_pointer, pointer_*.cpp): on the desktop finger stays false.
#include <allegro.h>

#include <cmath>

#include "input/input.h"

namespace lc {

bool finger = false;
float css_px = 1;

// A press still down from the screen before: it was aimed there, not here.
static bool held_over = false;

void hold_pointer_over() { held_over = mouse_b & 1; }

// The mouse's place at the last read: a move puts the focus away.
static int seen_x = -1, seen_y = -1;

void read_pointer(frame_input &in, void (*aim)(int &x, int &y)) {
  sense_pointer();
  bool down = mouse_b & 1;
  if (!down) held_over = false;
  // A mouse's held button acts wherever it is, as it always has; a finger's
  // press that began on the screen before is none here.
  in.down = down && !(finger && held_over);
  in.mouse = in.down || mouse_x != seen_x || mouse_y != seen_y;
  seen_x = mouse_x, seen_y = mouse_y;
  if (finger && !down) {
    in.x = in.y = in.landed_x = in.landed_y = -1;
    return;
  }
  in.x = in.landed_x = mouse_x;
  in.y = in.landed_y = mouse_y;
  if (aim && finger && in.down) aim(in.x, in.y);
}

// The convention of phones for a double tap, measured as the game measures
// a double click: from the first release to the second press.
int click_window_ms() { return finger ? 300 : 120; }

// Half the 44 CSS px a finger's target should have, in game pixels.
float reach() { return finger ? 22 * css_px : 0; }

// A fingertip's width, 44 CSS px: a phone's double-tap slop.
float fingertip() { return 44 * css_px; }

float gap(float left, float top, float right, float bottom, int x, int y) {
  float px = static_cast<float>(x), py = static_cast<float>(y);
  float dx = px < left ? left - px : px > right ? px - right : 0;
  float dy = py < top ? top - py : py > bottom ? py - bottom : 0;
  return std::sqrt(dx * dx + dy * dy);
}

float gap(const rect &r, int x, int y) {
  // The rectangle's points are left < x <= right: its pixels start at left + 1.
  return gap(static_cast<float>(r.left + 1), static_cast<float>(r.top + 1), static_cast<float>(r.right),
             static_cast<float>(r.bottom), x, y);
}

void centre(const rect &r, int &x, int &y) {
  x = (r.left + 1 + r.right) / 2;
  y = (r.top + 1 + r.bottom) / 2;
}

void aim(const rect *targets, int n, int &x, int &y) {
  for (int i = 0; i < n; i++)
    if (inside(targets[i], x, y)) return;
  float best = reach();
  int nearest = -1;
  for (int i = 0; i < n; i++) {
    float g = gap(targets[i], x, y);
    if (g <= best) best = g, nearest = i;
  }
  if (nearest >= 0) centre(targets[nearest], x, y);
}

}  // namespace lc
