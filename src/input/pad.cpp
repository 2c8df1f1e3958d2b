// A gamepad, through Allegro's joystick (the first one found). Its buttons
// are numbered by the platform (pad_*.cpp names the south, east and Start
// buttons); its directions come from every stick that rests in the middle
// when first seen: the left stick and the D-pad, not the triggers, which
// rest at one end.
#include <allegro.h>

#include "input/input.h"

namespace lc {

static bool calibrated = false;
static bool steering[MAX_JOYSTICK_STICKS];  // sticks that rest in the middle
static bool was_down[MAX_JOYSTICK_BUTTONS];
static int was_dir = 0;  // go_* held at the last look, or 0
static int next_repeat = 0;  // now_ms() of the next repeat

// A held direction repeats, as a held arrow key does.
static const int repeat_after = 400, repeat_every = 150;

static int direction(const JOYSTICK_INFO &j) {
  for (int s = 0; s < j.num_sticks && s < MAX_JOYSTICK_STICKS; s++) {
    if (!steering[s] || j.stick[s].num_axis < 2) continue;
    const JOYSTICK_AXIS_INFO &x = j.stick[s].axis[0], &y = j.stick[s].axis[1];
    if (y.d1) return go_up;
    if (y.d2) return go_down;
    if (x.d1) return go_left;
    if (x.d2) return go_right;
  }
  return 0;
}

static bool down(const JOYSTICK_INFO &j, int which) {
  int b = pad_button[which];
  return b < j.num_buttons && j.button[b].b;
}

// Looks at the pad: false before the first look, which learns how it rests,
// and while there is none.
// fresh: the buttons pressed since the last look.
static bool look(bool *fresh) {
  // No pad: the next one found is learned anew.
  if (num_joysticks < 1) return calibrated = false;
  poll_joystick();
  const JOYSTICK_INFO &j = joy[0];
  bool seen = calibrated;
  if (!calibrated) {
    for (int s = 0; s < MAX_JOYSTICK_STICKS; s++) {
      steering[s] = s < j.num_sticks;
      for (int a = 0; a < j.stick[s].num_axis && steering[s]; a++)
        steering[s] = !j.stick[s].axis[a].d1 && !j.stick[s].axis[a].d2;
    }
    was_dir = direction(j);
    calibrated = true;
  }
  for (int b = 0; b < MAX_JOYSTICK_BUTTONS; b++) {
    bool now = b < j.num_buttons && j.button[b].b;
    fresh[b] = seen && now && !was_down[b];
    was_down[b] = now;
  }
  return seen;
}

// The pad's presses since the last read: a direction once when pushed, then
// repeated while held, as a held arrow key; A once a press.
void read_pad(frame_input &in) {
  bool fresh[MAX_JOYSTICK_BUTTONS];
  if (!look(fresh)) return;
  int now = now_ms();
  int dir = direction(joy[0]);
  bool move = false;
  if (dir && dir != was_dir) {
    move = true;
    next_repeat = now + repeat_after;
  } else if (dir && static_cast<int>(static_cast<unsigned>(now) - static_cast<unsigned>(next_repeat)) >= 0) {
    move = true;
    next_repeat = now + repeat_every;
  }
  was_dir = dir;
  if (move && in.n < 16) in.presses[in.n++] = {dir, true};
  if (fresh[pad_button[pad_south]] && in.n < 16) in.presses[in.n++] = {do_act, true};
  for (bool f : fresh) in.pad_any = in.pad_any || f;
}

bool pad_held(int which) { return num_joysticks >= 1 && calibrated && down(joy[0], which); }

}  // namespace lc
