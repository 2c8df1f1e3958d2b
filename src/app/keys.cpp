// Keys and a gamepad: a focus over the screen's targets. A player who never
// presses a key the mouse game does not use sees every screen exactly as the
// mouse plays it. The first such key (an arrow, Tab, Space, Enter where it
// means nothing else, a digit) or a gamepad shows the focus; the next press
// or move of the mouse, or a tap, puts it away.
#include <allegro.h>

#include <atomic>

#include "app/app.h"
#include "files/files.h"

namespace lc {

bool keyed = false;
bool padded = false;
asks asked;

// Presses as they happen, from Allegro's keyboard (its own thread on the
// desktop), so a press shorter than a frame, or made during a pause, still
// counts. Windows has two writers (DirectInput's thread sends the presses,
// Allegro's repeat timer a held key's repeats): a spin lock keeps them one at
// a time. One reader, the game.
static const int queue_size = 64;
static int queue[queue_size];
static int head = 0, tail = 0;
static std::atomic_flag busy = ATOMIC_FLAG_INIT;
static bool held[KEY_MAX];  // down, as the presses and releases tell

// Shift as it was at the press (Shift+Tab), not when the frame reads it; a
// repeat is the system's while the key is held.
static const int shifted = 0x100, repeated = 0x200;

static void take_queue() {
  while (busy.test_and_set(std::memory_order_acquire)) {
  }
}

static void give_queue() { busy.clear(std::memory_order_release); }

void key_event(int scancode) {
  int k = scancode & 0x7f;
  take_queue();
  if (scancode & 0x80) {
    held[k] = false;
  } else {
    int entry = k | (held[k] ? repeated : 0) | (key[KEY_LSHIFT] || key[KEY_RSHIFT] ? shifted : 0);
    held[k] = true;
    int next = (head + 1) % queue_size;
    if (next != tail) {  // full: a flood of repeats is dropped
      queue[head] = entry;
      head = next;
    }
  }
  give_queue();
}

static int next_key() {
  take_queue();
  int k = 0;
  if (tail != head) {
    k = queue[tail];
    tail = (tail + 1) % queue_size;
  }
  give_queue();
  return k;
}

// Only the keys that move the focus act again while held.
static bool acts(int k) {
  if (!(k & repeated)) return true;
  int code = k & 0xff;
  return code == KEY_TAB || code == KEY_LEFT || code == KEY_RIGHT || code == KEY_UP || code == KEY_DOWN;
}

void forget_keys() {
  for (int k; (k = next_key());)
    if ((k & 0xff) == KEY_M && acts(k)) toggle_mute();
}

// Where the mouse was when the focus appeared: it puts the focus away once
// it moves.
static int still_x, still_y;

static void show_focus(bool pad) {
  if (!keyed) still_x = mouse_x, still_y = mouse_y;
  keyed = true;
  padded = pad;
}

// One press, of a key or the gamepad, on a screen with these targets.
struct screen_keys {
  int n, cols, &focus;
  bool enter_acts, act_unseen;
};

static void move_focus(screen_keys &s, int move, bool pad) {
  bool seen = keyed;
  show_focus(pad);
  if (!seen) return;  // the first only shows where the focus is
  int rows = (s.n + s.cols - 1) / s.cols, row = s.focus / s.cols, col = s.focus % s.cols;
  int at = s.focus;
  // Tab goes round; the arrows stop at the edges.
  switch (move) {
    case go_next: at = (s.focus + 1) % s.n; break;
    case go_prev: at = (s.focus + s.n - 1) % s.n; break;
    case go_left: if (col > 0) at = s.focus - 1; break;
    case go_right: if (col < s.cols - 1) at = s.focus + 1; break;
    case go_up: if (row > 0) at = s.focus - s.cols; break;
    case go_down: if (row < rows - 1) at = s.focus + s.cols; break;
  }
  if (at < s.n) s.focus = at;
}

static void act(screen_keys &s, bool pad) {
  bool seen = keyed;
  show_focus(pad);
  if (seen || (s.act_unseen && s.focus == 0)) asked.act = true;
}

static void press(screen_keys &s, int what, bool pad) {
  int rows = (s.n + s.cols - 1) / s.cols;
  switch (what) {
    case go_up:
    case go_down:
      // Where the targets stand in one row (the match), Up and Down choose.
      if (rows > 1) {
        move_focus(s, what, pad);
      } else {
        show_focus(pad);
        asked.nudge += what == go_up ? 1 : -1;
      }
      break;
    case do_act:
      act(s, pad);
      break;
    default:
      move_focus(s, what, pad);
  }
}

// The keys' meanings; 0 for a key that means nothing to the focus.
static int meaning(int k) {
  switch (k & ~shifted) {
    case KEY_TAB: return k & shifted ? go_prev : go_next;
    case KEY_LEFT: return go_left;
    case KEY_RIGHT: return go_right;
    case KEY_UP: return go_up;
    case KEY_DOWN: return go_down;
    case KEY_SPACE: return do_act;
  }
  return 0;
}

static int digit(int k) {
  if (k >= KEY_1 && k <= KEY_9) return k - KEY_1 + 1;
  if (k >= KEY_1_PAD && k <= KEY_9_PAD) return k - KEY_1_PAD + 1;
  return 0;
}

void steer(int n, int cols, int &focus, bool enter_acts, bool act_unseen) {
  asked = {};
  if (keyed && (pressing() || mouse_x != still_x || mouse_y != still_y)) keyed = false;
  if (focus >= n) focus = 0;
  screen_keys s{n, cols, focus, enter_acts, act_unseen};
  for (int k; (k = next_key());) {
    if (!acts(k)) continue;
    k &= ~repeated;
    if ((k & ~shifted) == KEY_M) {
      toggle_mute();
    } else if (int d = digit(k & ~shifted)) {
      show_focus(false);
      asked.digit = d;
    } else if (((k & ~shifted) == KEY_ENTER || (k & ~shifted) == KEY_ENTER_PAD) && enter_acts) {
      act(s, false);
    } else if (int m = meaning(k)) {
      press(s, m, false);
    }
    // What follows a press is the next screen's, or the next frame's.
    if (asked.act) return;
  }
  int moves[4], m = pad_presses(moves, 4);
  for (int i = 0; i < m; i++) press(s, moves[i], true);
}

void let_go() { asked = {}; }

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

bool esc_down() { return key[KEY_ESC] || pad_held(pad_back); }

bool restart_down() { return key[KEY_R] || key[KEY_ENTER] || key[KEY_ENTER_PAD] || pad_held(pad_start); }

}  // namespace lc
