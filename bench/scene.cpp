/*
 * Puts the game's globals into a known state for timing: load_game() must come first, then
 * level_3_scene(), and level_3_scene_kept() after the frames.
 */
#include "scene.h"

#include <allegro.h>

#include "app/app.h"
#include "files/files.h"
#include "match/match.h"

namespace bench {

void load_game() {
  if (lc::datafile) return;
  // Start-up loads the pictures before any password is set.
  packfile_password(nullptr);
  lc::loading();
  lc::open_archive();
  lc::read_progress();
}

// The middle of a slot's cell on the current level.
static void point_at_slot(int slot, int &x, int &y) {
  const float v = lc::layout(lc::level);
  const int n = lc::level + 3;
  // Slots are numbered row by row, each row one shorter. On level 3, n is 6, so row 1 holds 0 to
  // 5, row 2 holds 6 to 10, and slot 12 is r = 3, c = 4.
  for (int r = 1, s = 0; r <= n; r++)
    for (int c = r; c <= n; c++, s++)
      if (s == slot) {
        const lc::cell k = lc::cell_at(r, c, v);
        x = static_cast<int>(k.x + lc::width / 2);
        y = static_cast<int>(k.y + (v + lc::height) / 2);
      }
}

void level_3_scene() {
  lc::level = 3;
  lc::reset(3);
  for (int s : {2, 7, 11, 16}) lc::arr[s] = 1;
  lc::cnt = 4;
  lc::xt = 4;
  lc::computer = 0;
  int x = 0, y = 0;
  point_at_slot(12, x, y);
  mouse_x = lc::mx = x;
  mouse_y = lc::my = y;
  mouse_b = 0;
}

bool level_3_scene_kept() {
  // A sample of the state, not all of it: of the four selected slots only slot 2 is checked.
  return lc::slot_at(lc::mx, lc::my) == 12 && lc::computer == 0 && lc::arr[2] == 1 && lc::cnt == 4 &&
         !lc::keyed && !lc::finger;
}

}  // namespace bench
