#include "match/match.h"

namespace lc {

int level = 1;
int total = 0;
int balls = 0;
int arr[21] = {};
int cnt = 0;
int ct = 0;
int dballs = 0;
int xt = 0;
int player1 = 1;
int computer = 1;
int player = 1;
int pan = 1;

void reset(int lvl) {
  level = lvl;
  // Six rows hold 21 fruit, one more than the formula's 20.
  total = level == 3 ? 21 : level * 5 + 5;
  balls = total;
  for (int s = 0; s < total; s++) arr[s] = 0;
  player1 = 1;
  computer = 1;
  cnt = ct = xt = 0;
  clicked = timdiff = starttime = click_start = 0;
  player = 1;
}

}  // namespace lc
