// The keys, as presses in the order they came. Allegro's keyboard tells
// every press and release as it happens (from its own thread on the
// desktop), so a press shorter than a frame, or made during a pause, still
// counts; a frame takes them from the queue at its top (read_keys).
#include <allegro.h>

#include <atomic>

#include "input/input.h"

namespace lc {

// Windows has two writers (DirectInput's thread sends the presses, Allegro's
// repeat timer a held key's repeats): a spin lock keeps them one at a time.
// One reader, the game.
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

// What a key means to a frame, or 0. Only the focus moves act again while
// the key is held.
static int meaning(int k) {
  int code = k & 0xff;
  switch (code) {
    case KEY_TAB: return k & shifted ? go_prev : go_next;
    case KEY_LEFT: return go_left;
    case KEY_RIGHT: return go_right;
    case KEY_UP: return go_up;
    case KEY_DOWN: return go_down;
  }
  if (k & repeated) return 0;
  if (code == KEY_SPACE) return do_act;
  if (code == KEY_ENTER || code == KEY_ENTER_PAD) return do_enter;
  if (code >= KEY_1 && code <= KEY_9) return do_digit + code - KEY_1 + 1;
  if (code >= KEY_1_PAD && code <= KEY_9_PAD) return do_digit + code - KEY_1_PAD + 1;
  return 0;
}

void read_keys(frame_input &in) {
  for (int k; in.n < 16 && (k = next_key());) {
    if ((k & 0xff) == KEY_M && !(k & repeated)) in.mute++;
    int m = meaning(k);
    if (!m) continue;
    in.presses[in.n++] = {m, false};
    if (m == do_act || m == do_enter) break;
  }
}

bool esc_down() { return key[KEY_ESC] || pad_held(pad_back); }

bool restart_down() { return key[KEY_ENTER] || key[KEY_ENTER_PAD] || key[KEY_R] || pad_held(pad_start); }

}  // namespace lc
