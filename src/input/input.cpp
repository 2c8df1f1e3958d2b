// One frame's input, read once at its top: the pointer, then the keys'
// presses, then the pad's (held back for the next frame when a key pressed
// the focused target: what follows a press is the next screen's).
#include <allegro.h>

#include "input/input.h"

namespace lc {

static frame_input last = {-1, -1, -1, -1, false, false, {}, 0, 0, false};

frame_input read_input(void (*aim)(int &x, int &y)) {
  frame_input in = {};
  read_pointer(in, aim);
  read_keys(in);
  int kind = in.n ? in.presses[in.n - 1].what : 0;
  if (kind != do_act && kind != do_enter) read_pad(in);
  last = in;
  return in;
}

const frame_input &last_input() { return last; }

void hold_over() {
  hold_pointer_over();
  // What was read last was the screen's before: its presses are not this
  // one's, nor is a finger's press still down.
  last.n = 0;
  last.mute = 0;
  if (finger && (mouse_b & 1)) last.down = false;
}

int forget_input() {
  int mute = 0;
  for (frame_input in = read_input(); in.n || in.mute; in = read_input()) mute += in.mute;
  return mute;
}

}  // namespace lc
