// The match screen loop: one frame composed in ref per pass, the screen's
// keys and buttons, the result panels and the level progression.
#include "app/app.h"
#include "files/files.h"
#include "match/match.h"
#include "tolvane.h"

namespace lc {

const rect match_rects[match_area_count] = {
    {456, 573, 600, 588},  // web link
    {649, 399, 780, 430},  // restart
    {654, 504, 780, 530},  // back
    {21, 336, 125, 380},   // rules area, shown while the pointer is over it
};

static void click() { play_sample(dat_sample(DAT_CLICK), 255, 0, 1000, 0); }

bool rules_kept = false;
// The keys' focus on Rules shows them; Space or Enter puts them away until
// the focus leaves Rules, and an Enter that did is no restart while held.
static bool rules_away = false;
static bool enter_spent = false;
static bool finale = false;  // the last level won: S plays again
bool was_down = true;
int match_focus = 0;

// The keys' targets: the tree, then the buttons as Tab reaches them.
enum { on_tree, on_rules, on_restart, on_back, on_web, match_targets };
static const char *const match_names[match_targets] = {
    "The cherry tree", "Rules", "Restart", "Back", "What is Nim? A web page"};

static rect target(int t) {
  switch (t) {
    case on_rules: return match_rects[match_rules];
    case on_restart: return match_rects[match_restart];
    case on_back: return match_rects[match_back];
    case on_web: return match_rects[match_web];
  }
  return tree_box();
}

bool tree_focused() { return match_focus == on_tree; }

bool press_acts(int x, int y) {
  bool down = pressing();
  bool fresh = down && !was_down;
  was_down = down;
  if (fresh && rules_kept) {
    rules_kept = false;
    while ((mouse_b & 1) && !closing) release_turn();
    was_down = false;
    return false;
  }
  if (fresh && finger && inside(match_rects[match_rules], x, y)) rules_kept = true;
  return down;
}

void startup() {
  set_timer();
  reset(level);
  rules_kept = false;
  was_down = true;
  match_focus = on_tree;
  rules_away = false;
  finale = false;
  opened(match_view);
  let_go();
  while (match_frame()) {
  }
}

// The hint of the controls for the keys, the gamepad or a finger, and the
// keys' focus; under the result panels, which the keys' S, R and Esc answer.
static void hint_and_focus() {
  if (keyed)
    draw_sprite(ref, padded ? padnote : keynote[level], 640, 444);
  else if (finger)
    draw_sprite(ref, tapnote, 640, 444);
  if (keyed) draw_focus(ref, target(match_focus));
}

// A request to close is heeded after the result block, so that a win
// confirmed in the frame before is saved first.
static bool rules_by_keys() { return keyed && match_focus == on_rules && !rules_away; }

bool match_frame() {
  if (esc_down()) return false;
  bool enter = key[KEY_ENTER] || key[KEY_ENTER_PAD];
  if (!enter) enter_spent = false;
  if (enter && rules_by_keys()) rules_away = enter_spent = true;
  if (key[KEY_R] || pad_held(pad_start) || (enter && !enter_spent)) reset(level);
  // The frame's sample picks the buttons and the pointer's look; mx, my from
  // the last input step place the highlight and the pointer. A button the
  // keys press is pressed in its middle.
  int fx, fy;
  pointer_at(fx, fy);
  aim_match(fx, fy);
  steer(match_targets, match_targets, match_focus, false, true);
  if (!keyed || match_focus != on_rules) rules_away = false;
  // Space on Rules shows or puts away the rules, and presses nothing else.
  if (asked.act && match_focus == on_rules) rules_away = !rules_away, asked.act = false;
  bool key_press = asked.act && match_focus != on_tree;
  if (key_press) centre(target(match_focus), fx, fy);
  stretch_sprite(ref, dat_bitmap(DAT_GAME_BACKGROUND), 0, 0, 800, 600);
  // A finger cannot hover: the Rules button says to tap it.
  if (finger) draw_sprite(ref, rules_tap, 31, 364);
  draw_sprite(ref, rem[level], 742, 347);
  draw_sprite(ref, rem[balls], 76, 518);
  draw_sprite(ref, rem[xt], 76, 432);
  // The keys leave the mouse where it was: it points at nothing meanwhile.
  redraw(keyed ? -1 : mx, keyed ? -1 : my);
  hint_and_focus();
  tell_match(match_names, match_focus);

  bool down = press_acts(fx, fy) || key_press;
  web_press(down && inside(match_rects[match_web], fx, fy));
  if (down) {
    if (inside(match_rects[match_restart], fx, fy)) {
      click();
      reset(level);
      rest(200);
    }
    if (inside(match_rects[match_back], fx, fy)) {
      click();
      return false;
    }
  }

  if (player1 == 0) {
    if (level < 3) {
      // Saved before the pause: a page closed or discarded during the
      // panel must not lose the win.
      draw_sprite(screen, won, 200, 220);
      level++;
      save_progress(level);
      rest(2000);
      reset(level);
    } else {
      draw_sprite(ref, won1, 200, 220);
      if (key[KEY_S]) {
        level = 1;
        reset(1);
      }
    }
  } else if (computer == 0) {
    draw_sprite(ref, lose, 200, 220);
  }
  if (finale != (player1 == 0)) {
    finale = player1 == 0;
    opened(finale ? finale_view : match_view);
  }
  if (closing) return false;

  bool hover = keyed ? rules_by_keys() : inside(match_rects[match_rules], mx, my);
  bool rules_up = rules_kept || hover;
  if (rules_up) {
    stretch_sprite(ref, dat_bitmap(DAT_RULES_SCREEN), 0, 0, 800, 600);
    if (!finger && !keyed) draw_sprite(ref, cur, mx, my);
    // The keys' player sees where the focus is, and what the keys do.
    if (keyed) hint_and_focus();
  }
  tell_rules(rules_up);
  draw_muted(ref);
  // A finger needs no arrow: it is where the player looks.
  if (!finger && !keyed) draw_sprite(ref, inside(match_rects[match_web], fx, fy) ? hand : cur, mx, my);
  draw_sprite(screen, ref, 0, 0);
  play();
  rest(10);
  return true;
}

}  // namespace lc
