// A gamepad, through Allegro's joystick (the first one found). Its buttons
// are numbered by the platform (pad_*.cpp names the south, east and Start
// buttons); its directions come from every stick that rests in the middle
// when first seen: the left stick and the D-pad, not the triggers, which
// rest at one end.
#include <allegro.h>

#include <chrono>

#include "app/app.h"

namespace lc {

static bool calibrated = false;
static bool steering[MAX_JOYSTICK_STICKS];  // sticks that rest in the middle
static bool was_down[MAX_JOYSTICK_BUTTONS];
static int was_dir = 0;  // go_* held at the last look, or 0
static std::chrono::steady_clock::time_point next_repeat;

// A held direction repeats, as a held arrow key does.
static const std::chrono::milliseconds repeat_after(400), repeat_every(150);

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

int pad_presses(int *out, int max) {
  if (num_joysticks < 1) return 0;
  poll_joystick();
  const JOYSTICK_INFO &j = joy[0];
  int n = 0;
  if (!calibrated) {
    for (int s = 0; s < MAX_JOYSTICK_STICKS; s++) {
      steering[s] = s < j.num_sticks;
      for (int a = 0; a < j.stick[s].num_axis && steering[s]; a++)
        steering[s] = !j.stick[s].axis[a].d1 && !j.stick[s].axis[a].d2;
    }
    for (int b = 0; b < MAX_JOYSTICK_BUTTONS; b++) was_down[b] = b < j.num_buttons && j.button[b].b;
    was_dir = direction(j);
    calibrated = true;
    return 0;
  }
  auto now = std::chrono::steady_clock::now();
  int dir = direction(j);
  if (dir && dir != was_dir) {
    out[n++] = dir;
    next_repeat = now + repeat_after;
  } else if (dir && now >= next_repeat) {
    out[n++] = dir;
    next_repeat = now + repeat_every;
  }
  was_dir = dir;
  int south = pad_button[pad_south];
  bool a = down(j, pad_south);
  if (a && !was_down[south] && n < max) out[n++] = do_act;
  for (int b = 0; b < MAX_JOYSTICK_BUTTONS; b++) was_down[b] = b < j.num_buttons && j.button[b].b;
  return n;
}

bool pad_held(int which) { return num_joysticks >= 1 && calibrated && down(joy[0], which); }

}  // namespace lc
