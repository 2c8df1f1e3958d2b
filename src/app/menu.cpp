// The main menu and its two information screens. They share one frame
// position: each information screen overwrites it, and the menu frame that
// opened the screen goes on with the position the screen left.
#include <allegro.h>

#include "app/app.h"
#include "files/files.h"
#include "match/match.h"
#include "speech/speech.h"
#include "tolvane.h"

namespace lc {

const rect menu_rects[menu_button_count] = {
    {632, 565, 762, 574},  // web link
    {230, 420, 444, 445},  // Play
    {310, 555, 439, 584},  // Exit
    {230, 456, 444, 481},  // Rules
    {230, 492, 444, 519},  // Info
    {505, 414, 622, 443},  // Level 1
    {505, 453, 622, 482},  // Level 2
    {505, 491, 622, 521},  // Level 3
    {580, 525, 699, 551},  // back, rules screen
    {430, 515, 599, 539},  // back, info screen
};

int enable2 = 0;
int enable3 = 0;
bool esc_from_before = true;  // the intro comes first

static int fx = 0, fy = 0;
// This frame's press, the pointer's or the keys' on the focused target; once
// a screen it opened has returned, the press as that screen left it.
static bool pressed_now = false;

static bool on(menu_button b) { return inside(menu_rects[b], fx, fy); }

// The keys' targets, in reading order, two to a row: the left column's
// buttons beside the level buttons, Exit beside the web link.
static const menu_button menu_order[] = {play_button, level1_button, rules_button, level2_button,
                                         info_button, level3_button, exit_button,  web_link};
static const char *menu_names[] = {"Play", "Level 1", "Rules", "Level 2, locked",
                                   "Info", "Level 3, locked", "Exit", "What is Nim? A web page"};
focus menu_focus = {8, 2, menu_names, true, false, 0};
static const menu_button rules_order[] = {rules_back}, info_order[] = {info_back};
static const char *const back_name[] = {"Back"};
static focus rules_focus = {1, 1, back_name, true, false, 0}, info_focus = rules_focus;

static const char info_said[] =
    "Info. Last Cherry is a game of Nim. Tip: leave the computer a multiple of level plus 2 cherries: of 3 on "
    "level 1, of 4 on level 2, of 5 on level 3. Then whatever it takes, you can bring the heap down to the "
    "next multiple, all the way to zero.";

static void click() { play_sample(dat_sample(DAT_CLICK), 255, 0, 1000, 0); }

// A finger's press is aimed at the nearest of the screen's targets (the main
// menu's are its buttons and link, locked levels too, so that a press beside
// one never reaches its neighbour).
static void aim_menu(int &x, int &y) { aim(menu_rects, level3_button + 1, x, y); }
static void aim_rules_back(int &x, int &y) { aim(&menu_rects[rules_back], 1, x, y); }
static void aim_info_back(int &x, int &y) { aim(&menu_rects[info_back], 1, x, y); }

// The frame's input: the frame position is the pointer's, or the focused
// target's middle when the keys press it. Whether it is pressed.
static bool look(focus &f, const menu_button *order, void (*aim_at)(int &, int &)) {
  frame_input in = read_input(aim_at);
  mute_keys(in.mute);
  asks a = steer(f, in);
  fx = in.x, fy = in.y;
  if (a.act) centre(menu_rects[order[f.at]], fx, fy);
  speak();
  pressed_now = in.down || a.act;
  return pressed_now;
}

// A finger needs no arrow: it is where the player looks; the keys show
// their focus instead.
static void arrow(BITMAP *picture) {
  if (!finger && !keyed) draw_sprite(ref, picture, fx, fy);
}

// The menu's screens wait on the player alone: a frame like the one shown
// is kept back, and in the browser the page may sleep over it.
static void present_waiting() {
  waiting_on_player(true);
  if (!present(ref)) frame_kept();
  waiting_on_player(false);
}

static void show(BITMAP *background, menu_button back) {
  stretch_sprite(ref, background, 0, 0, 800, 600);
  if (keyed) draw_focus(ref, menu_rects[back]);
  draw_muted(ref);
  arrow(cur);
  present_waiting();
}

// Draws before it tests its back button.
void rules_screen() {
  opened(rules_view, rules_said);
  tell_focus(rules_focus);
  while (!esc_down() && !closing) {
    bool pressed = look(rules_focus, rules_order, aim_rules_back);
    show(dat_bitmap(DAT_RULES_SCREEN), rules_back);
    if (pressed && on(rules_back)) {
      click();
      return;
    }
  }
}

// Tests its back button before it draws.
void info_screen() {
  opened(info_view, info_said);
  tell_focus(info_focus);
  while (!esc_down() && !closing) {
    if (look(info_focus, info_order, aim_info_back) && on(info_back)) {
      click();
      return;
    }
    show(dat_bitmap(DAT_INFO_SCREEN), info_back);
  }
}

void padlocks() {
  if (arra > 1 && arra <= 3)
    enable2 = 1;
  else
    draw_sprite(ref, lock, 552, 454);
  if (arra == 3)
    enable3 = 1;
  else
    draw_sprite(ref, lock, 552, 493);
}

// The menu as it is said: which levels are open, and each target's name.
void open_menu() {
  const bool open2 = arra == 2 || arra == 3, open3 = arra == 3;
  menu_names[3] = open2 ? "Level 2" : "Level 2, locked";
  menu_names[5] = open3 ? "Level 3" : "Level 3, locked";
  opened(menu_view, open3   ? "Main menu. Every level is open."
                    : open2 ? "Main menu. Level 3 is locked."
                            : "Main menu. Levels 2 and 3 are locked.");
  tell_focus(menu_focus);
}

// An Esc still held when the sub-screen returns is not a fresh press, nor
// is a finger still down on either side of the change aimed anew.
static void enter(void (*sub_screen)()) {
  hold_over();
  sub_screen();
  hold_over();
  pressed_now = last_input().down;
  esc_from_before = true;
  open_menu();
}

// Level 1 starts at once after its click; levels 2 and 3 pause first.
static void start_level(int lvl) {
  click();
  level = lvl;
  if (lvl > 1) rest(200);
  reset(level);
  enter(startup);
}

// The left column's buttons take the frame's press; the level buttons take
// it as it stands after them (a screen one of them opened may have changed it).
bool menu_frame() {
  if (!esc_down()) esc_from_before = false;
  if ((esc_down() && !esc_from_before) || closing) return false;
  bool pressed = look(menu_focus, menu_order, aim_menu);
  web_press(pressed && on(web_link));
  if (pressed) {
    if (on(play_button)) {
      click();
      fx = fy = 0;
      rest(200);
      enter(startup);
    }
    if (on(exit_button)) {
      click();
      rest(200);
      return false;
    }
    if (on(rules_button)) {
      click();
      enter(rules_screen);
    }
    if (on(info_button)) {
      click();
      enter(info_screen);
    }
  }
  stretch_sprite(ref, dat_bitmap(DAT_MENU_BACKGROUND), 0, 0, 800, 600);
  padlocks();
  if (pressed_now) {
    if (on(level1_button))
      start_level(1);
    else if (enable2 && on(level2_button))
      start_level(2);
    else if (enable3 && on(level3_button))
      start_level(3);
  }
  if (keyed) draw_focus(ref, menu_rects[menu_order[menu_focus.at]]);
  draw_muted(ref);
  arrow(on(web_link) ? hand : cur);
  present_waiting();
  return true;
}

}  // namespace lc
