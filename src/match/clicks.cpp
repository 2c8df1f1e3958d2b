// The player's turn: a 1 ms clock, and one input step per frame that turns
// presses in the click zone into single clicks (after 120 ms with no second
// press) or double clicks.
#include "files/files.h"
#include "match/match.h"
#include "tolvane.h"

namespace lc {

volatile int xx = 0;
int mx = 0, my = 0;
int max = 0, may = 0;
int starttime = 0;
int click_start = 0;
int clicked = 0;
int timdiff = 0;

static const int double_click_ms = 120;

// Runs on Allegro's timer thread: nothing but the count. It wraps after
// 49.7 days, in unsigned arithmetic, where a signed int would overflow.
void inc_xx() { xx = static_cast<int>(static_cast<unsigned>(xx) + 1u); }

// Milliseconds from then to now, right across the counter's wrap.
static int since(int then) { return static_cast<int>(static_cast<unsigned>(xx) - static_cast<unsigned>(then)); }

// Installing the same callback again only sets its period anew.
void set_timer() { install_int(inc_xx, 1); }

bool in_click_zone(int x, int y) { return x > 199 && x <= 600 && y > 229 && y <= 600; }

void play() {
  mx = mouse_x;
  my = mouse_y;
  if (player == 2) {
    player = 1;
    comp();
    return;
  }
  if (in_click_zone(mx, my) && (mouse_b & 1)) {
    // The whole game waits here for the release; the press counts where it
    // was seen. Closing the game ends the wait too: a release X never
    // delivers must not keep the game from closing.
    while ((mouse_b & 1) && !closing) release_turn();
    click_start = 1;
    if (starttime == 0) {
      starttime = xx;
      max = mx;
      may = my;
      clicked = 1;
    } else {
      clicked = 2;
    }
  }
  if (clicked == 2 && timdiff <= double_click_ms) {
    doubleclick();
    player = 2;
  }
  if (click_start == 1) {
    timdiff = since(starttime);
    if (timdiff > double_click_ms) singleclick(max, may);
  }
}

void singleclick(int x, int y) {
  int s = slot_at(x, y);
  if (s >= 0) {
    // The click sounds on every fruit hit, also when nothing changes.
    play_sample(dat_sample(DAT_CLICK), 255, 0, 1000, 0);
    if (arr[s] == 0 && cnt < level + 1) {
      arr[s] = 1;
      cnt++;
    } else if (arr[s] == 1) {
      arr[s] = 0;
      cnt--;
    }
  }
  starttime = clicked = click_start = 0;
}

// Confirms the selection made before the double click; cnt keeps the take
// so the computer's move knows a move was made.
void doubleclick() {
  for (int s = 0; s < total; s++)
    if (arr[s] == 1) arr[s] = 2;
  if (cnt != 0 && balls != 0) {
    balls -= cnt;
    play_sample(dat_sample(DAT_PICK), 255, pan, 1000, 0);
    player1 = balls;
  }
  starttime = clicked = click_start = 0;
}

}  // namespace lc
