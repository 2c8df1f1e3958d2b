// The player's turn: a 1 ms clock, and one input step per frame that turns
// presses in the click zone into single clicks (after 120 ms with no second
// press, 300 ms for a finger) or double clicks.
#include <cmath>

#include "files/files.h"
#include "match/match.h"
#include "speech/speech.h"
#include "tolvane.h"

namespace lc {

volatile int xx = 0;
int mx = 0, my = 0;
int max = 0, may = 0;
int starttime = 0;
int click_start = 0;
int clicked = 0;
int timdiff = 0;

// Runs on Allegro's timer thread: nothing but the count. It wraps after
// 49.7 days, in unsigned arithmetic, where a signed int would overflow.
void inc_xx() { xx = static_cast<int>(static_cast<unsigned>(xx) + 1u); }

// Milliseconds from then to now, right across the counter's wrap.
static int since(int then) { return static_cast<int>(static_cast<unsigned>(xx) - static_cast<unsigned>(then)); }

// Installing the same callback again only sets its period anew.
void set_timer() { install_int(inc_xx, 1); }

bool in_click_zone(int x, int y) { return x > 199 && x <= 600 && y > 229 && y <= 600; }

// The fruit still on the tree under (x, y), or -1: an emptied cell is no target.
static int fruit_at(int x, int y) {
  int s = slot_at(x, y);
  return s >= 0 && arr[s] != 2 ? s : -1;
}

// A finger's press on no fruit and no button goes to the nearest fruit
// still on the tree, or button, within reach.
void aim_match(int &x, int &y) {
  if (fruit_at(x, y) >= 0) return;
  for (const rect &r : match_rects)
    if (inside(r, x, y)) return;
  float best = reach(), v = layout(level);
  int n = level + 3, s = 0, bx = -1, by = -1;
  for (int r = 1; r <= n; r++)
    for (int c = r; c <= n; c++, s++) {
      if (arr[s] == 2) continue;
      cell k = cell_at(r, c, v);
      float g = gap(k.x, k.y + v, k.x + width, k.y + height, x, y);
      if (g <= best) best = g, bx = static_cast<int>(k.x + width / 2), by = static_cast<int>(k.y + (v + height) / 2);
    }
  for (const rect &r : match_rects) {
    float g = gap(r, x, y);
    if (g <= best) best = g, centre(r, bx, by);
  }
  if (bx >= 0) x = bx, y = by;
}

// Whether a second press lands where the pending first one did. A mouse's
// double click may land anywhere; a finger's second tap makes a double tap
// only on the same fruit (a tap beside a fruit, aimed at it, counts as on
// it), or with both taps landed on no fruit a fingertip apart at most: two
// fruit tapped at a finger's pace are two taps, and two taps in an emptied
// cell are one double tap wherever each alone would have been aimed.
bool same_place(const landing &a, const landing &b) {
  if (!finger) return true;
  if (fruit_at(a.x, a.y) < 0 && fruit_at(b.x, b.y) < 0)
    return std::hypot(static_cast<float>(b.x - a.x), static_cast<float>(b.y - a.y)) <= fingertip();
  return fruit_at(a.aim_x, a.aim_y) == fruit_at(b.aim_x, b.aim_y);
}

// Where the pending first press landed.
static int landed_x = 0, landed_y = 0;

void play(const frame_input &in, bool pressed, const asks &a) {
  mx = in.x;
  my = in.y;
  if (player == 2) {
    player = 1;
    comp();
    return;
  }
  keys_on_tree(a);
  if (player == 2) return;
  if (pressed && in_click_zone(mx, my)) {
    // The whole game waits here for the release; the press counts where it
    // was seen. Closing the game ends the wait too: a release X never
    // delivers must not keep the game from closing.
    while ((mouse_b & 1) && !closing) release_turn();
    // A tap elsewhere decides the pending one as a single tap at once and
    // starts its own.
    if (starttime != 0 && !same_place({landed_x, landed_y, max, may}, {in.landed_x, in.landed_y, mx, my}))
      singleclick(max, may);
    click_start = 1;
    if (starttime == 0) {
      starttime = xx;
      max = mx;
      may = my;
      landed_x = in.landed_x;
      landed_y = in.landed_y;
      clicked = 1;
    } else {
      clicked = 2;
    }
  }
  if (clicked == 2 && timdiff <= click_window_ms()) {
    doubleclick();
    player = 2;
  }
  if (click_start == 1) {
    timdiff = since(starttime);
    if (timdiff > click_window_ms()) singleclick(max, may);
  }
}

// Chooses the k highest fruit still on the tree.
static void choose_top(int k) {
  for (int s = 0; s < total; s++)
    if (arr[s] == 1) arr[s] = 0;
  cnt = 0;
  for (int s = total - 1; s >= 0 && cnt < k; s--)
    if (arr[s] == 0) arr[s] = 1, cnt++;
}

// One more: the highest fruit not chosen; one fewer: the lowest chosen.
static void nudge(int by) {
  for (; by > 0 && cnt < level + 1; by--) {
    int s = total - 1;
    while (s >= 0 && arr[s] != 0) s--;
    if (s < 0) break;
    arr[s] = 1, cnt++;
  }
  for (; by < 0 && cnt > 0; by++) {
    int s = 0;
    while (arr[s] != 1) s++;
    arr[s] = 0, cnt--;
  }
}

void keys_on_tree(const asks &a) {
  if (!player1 || !computer) return;
  int before[21];
  for (int s = 0; s < total; s++) before[s] = arr[s];
  if (a.digit >= 1 && a.digit <= level + 1) choose_top(a.digit);
  nudge(a.nudge);
  bool changed = false;
  for (int s = 0; s < total; s++) changed = changed || before[s] != arr[s];
  if (changed) {
    // A choice the keys made drops a click still waiting to be decided.
    starttime = clicked = click_start = 0;
    play_sample(dat_sample(DAT_CLICK), 255, 0, 1000, 0);
    told_chosen(cnt);
  }
  if (a.act && tree_focused() && cnt > 0) {
    doubleclick();
    player = 2;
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
      told_chosen(cnt);
    } else if (arr[s] == 1) {
      arr[s] = 0;
      cnt--;
      told_chosen(cnt);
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
    told_take(false, cnt, balls);
  }
  starttime = clicked = click_start = 0;
}

}  // namespace lc
