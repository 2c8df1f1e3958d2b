// The computer's move: a fixed table per level, looked up by the fruit left.
#include <cstdlib>

#include "files/files.h"
#include "match/match.h"
#include "speech/speech.h"
#include "tolvane.h"

namespace lc {

// take < 0 means a random 1 .. -take, from one rand() draw.
struct choice {
  int level, take;
  int counts[5];  // ends at the first 0
};
static const choice choices[] = {
    {1, 2, {2, 5, 8, 9}},    {1, -2, {7}},
    {2, 3, {3, 7, 11, 12}},  {2, 2, {2, 6, 10}},    {2, -3, {8, 14}},
    {3, 4, {4, 9, 14, 19}},  {3, 3, {3, 8, 13, 18}}, {3, 2, {2, 7, 12, 17}},
    {3, -3, {10, 15, 20}},
};

int choose(int lvl, int left) {
  for (const choice &row : choices) {
    if (row.level != lvl) continue;
    for (int i = 0; i < 5 && row.counts[i]; i++)
      if (row.counts[i] == left) return row.take > 0 ? row.take : std::rand() % -row.take + 1;
  }
  return 1;
}

void comp() {
  // A confirm that took nothing passes no turn.
  if (cnt != 0) {
    dballs = choose(level, balls);
    for (int s = 0; s < total; s++) {
      if (arr[s] == 0 && ct < dballs) {
        arr[s] = 2;
        ct++;
      }
    }
    if (ct != 0 && balls != 0) {
      balls -= ct;
      draw_sprite(screen, select, 250, 220);
      draw_sprite(screen, rem[ct], 450, 266);
      screen_drawn();
      rest(1000);
      play_sample(dat_sample(DAT_PICK), 255, pan, 1000, 0);
      computer = balls;
      told_take(true, ct, balls);
    }
  }
  xt = ct;
  ct = 0;
  cnt = 0;
}

}  // namespace lc
