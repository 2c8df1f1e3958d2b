// The match screen loop: one frame composed in ref per pass, the screen's
// keys and buttons, the result panels and the level progression.
#include "app/app.h"
#include "files/files.h"
#include "match/match.h"
#include "speech/speech.h"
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

// The keys' targets: the tree, then the buttons as Tab reaches them.
enum { on_tree, on_rules, on_restart, on_back, on_web, match_targets };
static const char *const match_names[match_targets] = {
    "The cherry tree", "Rules", "Restart", "Back", "What is Nim? A web page"};
focus match_focus = {match_targets, match_targets, match_names, false, true, on_tree};

static rect target(int t) {
  switch (t) {
    case on_rules: return match_rects[match_rules];
    case on_restart: return match_rects[match_restart];
    case on_back: return match_rects[match_back];
    case on_web: return match_rects[match_web];
  }
  return tree_box();
}

bool tree_focused() { return match_focus.at == on_tree; }

// Whether the pointer's button is down for the game to act on this frame: a
// new press while the rules are kept only puts them away (it waits for its
// release), and a finger's on Rules keeps them up.
static bool press_acts(const frame_input &in, int x, int y) {
  bool fresh = in.down && !was_down;
  was_down = in.down;
  if (fresh && rules_kept) {
    rules_kept = false;
    while ((mouse_b & 1) && !closing) release_turn();
    was_down = false;
    return false;
  }
  if (fresh && finger && inside(match_rects[match_rules], x, y)) rules_kept = true;
  return in.down;
}

// A level set up afresh, and told (a restart key held down sets it up again
// every frame, but is told once).
static void begin(int lvl, bool tell = true) {
  reset(lvl);
  if (tell) told_level(lvl, balls);
}

void open_match() {
  set_timer();
  rules_kept = false;
  was_down = true;
  match_focus.at = on_tree;
  rules_away = false;
  finale = false;
  opened(match_view);
  begin(level);
  tell_focus(match_focus);
}

void startup() {
  open_match();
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
  if (keyed) draw_focus(ref, target(match_focus.at));
}

static bool rules_by_keys() { return keyed && match_focus.at == on_rules && !rules_away; }

// A request to close is heeded after the result block, so that a win
// confirmed in the frame before is saved first.
bool match_frame() {
  if (esc_down()) return false;
  bool enter = key[KEY_ENTER] || key[KEY_ENTER_PAD];
  if (!enter) enter_spent = false;
  if (enter && rules_by_keys()) rules_away = enter_spent = true;
  static bool restarting = false;
  bool restart = key[KEY_R] || pad_held(pad_start) || (enter && !enter_spent);
  if (restart) begin(level, !restarting);
  restarting = restart;
  // The frame's input picks the buttons and the pointer's look; mx, my from
  // the turn before place the highlight and the pointer. A button the keys
  // press is pressed in its middle.
  frame_input in = read_input(aim_match);
  mute_keys(in.mute);
  int was = match_focus.at;
  asks a = steer(match_focus, in);
  if (!keyed || was != on_rules || match_focus.at != on_rules) rules_away = false;
  // Space on Rules shows or puts away the rules, and presses nothing else.
  if (a.act && match_focus.at == on_rules) rules_away = !rules_away, a.act = false;
  bool key_press = a.act && match_focus.at != on_tree;
  int fx = in.x, fy = in.y;
  if (key_press) centre(target(match_focus.at), fx, fy);
  stretch_sprite(ref, dat_bitmap(DAT_GAME_BACKGROUND), 0, 0, 800, 600);
  // A finger cannot hover: the Rules button says to tap it.
  if (finger) draw_sprite(ref, rules_tap, 31, 364);
  draw_sprite(ref, rem[level], 742, 347);
  draw_sprite(ref, rem[balls], 76, 518);
  draw_sprite(ref, rem[xt], 76, 432);
  // The keys leave the mouse where it was: it points at nothing meanwhile.
  redraw(keyed ? -1 : mx, keyed ? -1 : my);
  hint_and_focus();

  bool pressed = press_acts(in, fx, fy);
  bool down = pressed || key_press;
  web_press(down && inside(match_rects[match_web], fx, fy));
  if (down) {
    if (inside(match_rects[match_restart], fx, fy)) {
      click();
      begin(level);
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
      screen_drawn();
      level++;
      save_progress(level);
      rest(2000);
      begin(level);
    } else {
      draw_sprite(ref, won1, 200, 220);
      if (key[KEY_S]) {
        level = 1;
        begin(1);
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
  told_rules(rules_up);
  draw_muted(ref);
  // A finger needs no arrow: it is where the player looks.
  if (!finger && !keyed) draw_sprite(ref, inside(match_rects[match_web], fx, fy) ? hand : cur, mx, my);
  present(ref);
  play(in, pressed, a);
  speak();
  // Nothing to decide and nobody else to move: only the player changes
  // anything now (a restart key held changes nothing it shows).
  waiting_on_player(player == 1 && click_start == 0);
  rest(10);
  waiting_on_player(false);
  return true;
}

}  // namespace lc
