// The main menu and its two information screens. They share one frame
// position: each information screen overwrites it, and the menu frame that
// opened the screen goes on with the position the screen left.
#include <allegro.h>

#include "app/app.h"
#include "files/files.h"
#include "match/match.h"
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

static bool on(menu_button b) { return inside(menu_rects[b], fx, fy); }

static void click() { play_sample(dat_sample(DAT_CLICK), 255, 0, 1000, 0); }

// The frame's pointer, a finger's press aimed at the nearest of the screen's
// targets (the main menu's are its buttons and link, locked levels too, so
// that a press beside one never reaches its neighbour).
static void look(const rect *targets, int n) {
  pointer_at(fx, fy);
  aim(targets, n, fx, fy);
}

// A finger needs no arrow: it is where the player looks.
static void arrow(BITMAP *picture) {
  if (!finger) draw_sprite(ref, picture, fx, fy);
}

static void show(BITMAP *background) {
  stretch_sprite(ref, background, 0, 0, 800, 600);
  arrow(cur);
  draw_sprite(screen, ref, 0, 0);
}

// Draws before it tests its back button.
void rules_screen() {
  while (!key[KEY_ESC] && !closing) {
    look(&menu_rects[rules_back], 1);
    show(dat_bitmap(DAT_RULES_SCREEN));
    if (pressing() && on(rules_back)) {
      click();
      return;
    }
  }
}

// Tests its back button before it draws.
void info_screen() {
  while (!key[KEY_ESC] && !closing) {
    look(&menu_rects[info_back], 1);
    if (pressing() && on(info_back)) {
      click();
      return;
    }
    show(dat_bitmap(DAT_INFO_SCREEN));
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

// An Esc still held when the sub-screen returns is not a fresh press, nor
// is a finger still down on either side of the change aimed anew.
static void enter(void (*sub_screen)()) {
  hold_over();
  sub_screen();
  hold_over();
  esc_from_before = true;
}

// Level 1 starts at once after its click; levels 2 and 3 pause first.
static void start_level(int lvl) {
  click();
  level = lvl;
  if (lvl > 1) rest(200);
  reset(level);
  enter(startup);
}

// The button is read twice a frame, once for the left column and once for
// the level buttons, and the two readings may differ.
bool menu_frame() {
  if (!key[KEY_ESC]) esc_from_before = false;
  if ((key[KEY_ESC] && !esc_from_before) || closing) return false;
  look(menu_rects, level3_button + 1);
  bool down = pressing();
  web_press(down && on(web_link));
  if (down) {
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
  if (pressing()) {
    if (on(level1_button))
      start_level(1);
    else if (enable2 && on(level2_button))
      start_level(2);
    else if (enable3 && on(level3_button))
      start_level(3);
  }
  arrow(on(web_link) ? hand : cur);
  draw_sprite(screen, ref, 0, 0);
  return true;
}

}  // namespace lc
