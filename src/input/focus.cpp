// The focus: the screen's target the keys and the gamepad act on. A player
// who never presses a key the mouse game does not use sees every screen as
// the mouse plays it: the first such key (an arrow, Tab, Space, Enter where
// it means nothing else, a digit) or the gamepad shows the focus where it
// was; the mouse moved or pressed, or a tap, puts it away.
#include <allegro.h>

#include "files/files.h"
#include "input/input.h"
#include "speech/speech.h"

namespace lc {

bool keyed = false;
bool padded = false;

static void show(focus &f, bool pad) {
  if (!keyed) told_focus(f.names[f.at]);
  keyed = true;
  padded = pad;
}

static void move(focus &f, int to) {
  if (to == f.at) return;
  f.at = to;
  told_focus(f.names[f.at]);
}

// Tab goes round; the arrows stop at the edges. The first move only shows
// where the focus is.
static void step(focus &f, int where, bool pad) {
  bool seen = keyed;
  show(f, pad);
  if (!seen) return;
  int rows = (f.n + f.cols - 1) / f.cols, row = f.at / f.cols, col = f.at % f.cols;
  int at = f.at;
  switch (where) {
    case go_next: at = (f.at + 1) % f.n; break;
    case go_prev: at = (f.at + f.n - 1) % f.n; break;
    case go_left: if (col > 0) at = f.at - 1; break;
    case go_right: if (col < f.cols - 1) at = f.at + 1; break;
    case go_up: if (row > 0) at = f.at - f.cols; break;
    case go_down: if (row < rows - 1) at = f.at + f.cols; break;
  }
  if (at < f.n) move(f, at);
}

static void act(focus &f, asks &a, bool pad) {
  bool seen = keyed;
  show(f, pad);
  if (seen || (f.act_unseen && f.at == 0)) a.act = true;
}

asks steer(focus &f, const frame_input &in) {
  asks a = {};
  if (keyed && in.mouse) keyed = false;
  if (f.at >= f.n) f.at = 0;
  int rows = (f.n + f.cols - 1) / f.cols;
  for (int i = 0; i < in.n; i++) {
    const press &p = in.presses[i];
    if (p.what >= do_digit) {
      show(f, false);
      a.digit = p.what - do_digit;
    } else if (p.what == do_act || (p.what == do_enter && f.enter_acts)) {
      act(f, a, p.pad);
    } else if ((p.what == go_up || p.what == go_down) && rows == 1) {
      // Where the targets stand in one row (the match), Up and Down choose.
      show(f, p.pad);
      a.nudge += p.what == go_up ? 1 : -1;
    } else if (p.what != do_enter) {
      step(f, p.what, p.pad);
    }
  }
  return a;
}

void tell_focus(const focus &f) {
  if (keyed) told_focus(f.names[f.at]);
}

// The ring in nine pieces round r, a few pixels outside it: its corners as
// drawn, its edges stretched to the target's size.
void draw_focus(BITMAP *bmp, const rect &r) {
  const int c = ring->w / 3, m = ring->w - 2 * c;
  int x0 = r.left + 1 - 5, y0 = r.top + 1 - 5, x1 = r.right + 5, y1 = r.bottom + 5;
  int w = x1 - x0 + 1, h = y1 - y0 + 1;
  masked_blit(ring, bmp, 0, 0, x0, y0, c, c);
  masked_blit(ring, bmp, c + m, 0, x1 - c + 1, y0, c, c);
  masked_blit(ring, bmp, 0, c + m, x0, y1 - c + 1, c, c);
  masked_blit(ring, bmp, c + m, c + m, x1 - c + 1, y1 - c + 1, c, c);
  masked_stretch_blit(ring, bmp, c, 0, m, c, x0 + c, y0, w - 2 * c, c);
  masked_stretch_blit(ring, bmp, c, c + m, m, c, x0 + c, y1 - c + 1, w - 2 * c, c);
  masked_stretch_blit(ring, bmp, 0, c, c, m, x0, y0 + c, c, h - 2 * c);
  masked_stretch_blit(ring, bmp, c + m, c, c, m, x1 - c + 1, y0 + c, c, h - 2 * c);
}

}  // namespace lc
