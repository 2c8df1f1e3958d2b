// One match against the computer: its state, the fruit pyramid, the player's
// clicks, the computer's move and the match screen loop. The state is shared
// by every file of this folder and read by the menu; reset() sets a level up.
#pragma once
#include <allegro.h>

#include "app/app.h"

namespace lc {

// Match state.
extern int level;        // 1, 2 or 3
extern int total;        // fruit slots in use: 10, 15 or 21
extern int balls;        // fruit still on the tree
extern int arr[21];      // per slot: 0 on the tree, 1 selected this turn, 2 picked
extern int cnt;          // fruit selected this turn; after a confirm, the player's take
extern int ct;           // fruit the computer has marked during its move
extern int dballs;       // fruit the computer decided to take
extern int xt;           // fruit the computer took in its last move
extern int player1;      // fruit left after the player's last take; 0: level won
extern int computer;     // fruit left after the computer's last take; 0: level lost
extern int player;       // 1: the player's turn; 2: the computer moves next step
extern int pan;          // pan of the pick sound: 1, almost fully left

// Click recognition; xx is written by the timer thread, hence volatile.
extern volatile int xx;
extern int mx, my, max, may, starttime, click_start, clicked, timdiff;

void reset(int level);

// Pyramid layout of the current level, in single-precision floats.
struct cell {
  float x, y;
};
extern float width, height, strt;
// Sets width and height for the level; returns the row overlap.
float layout(int level);
// Position of the fruit at row r, column c (both from 1).
cell cell_at(int r, int c, float overlap);
// The strict four-sided test of a point against a fruit's cell.
bool hits(cell k, float overlap, int px, int py);
// The slot under (px, py) on the current level, or -1.
int slot_at(int px, int py);
void redraw(int x, int y);

// The player's turn.
void set_timer();
void inc_xx();
// One input step, the frame's: its input, whether the pointer's button is
// down for the game to act on, and what the keys and the pad asked.
void play(const frame_input &in, bool pressed, const asks &a);
void singleclick(int x, int y);
void doubleclick();
bool in_click_zone(int x, int y);
// Moves a finger's press on no target to the nearest fruit still on the
// tree or match button within reach (input.h: aim).
void aim_match(int &x, int &y);
// Where a press landed, and where it was aimed (aim_match).
struct landing {
  int x, y, aim_x, aim_y;
};
// Whether press b makes a double click with the pending press a: anywhere
// for a mouse; for a finger, on the same fruit still on the tree, or both
// landed on none within a fingertip of each other.
bool same_place(const landing &a, const landing &b);
// One pass of the wait for the button's release: nothing on the desktop; in
// the browser, a turn for the page (one file per platform: turn_*.cpp).
void release_turn();

// The computer's move.
int choose(int level, int balls);  // fruit to take from the table; draws rand() in random rows
void comp();

// The match screen and its areas, in the order of match_rects.
enum match_area { match_web, match_restart, match_back, match_rules, match_area_count };
extern const rect match_rects[match_area_count];
// A finger cannot hover over Rules: its tap there keeps the rules up until
// the next press, a finger's or a mouse's, which only puts them away (the
// tree is hidden behind them).
extern bool rules_kept;
extern bool was_down;  // the button when last looked at: a press not down then is new
void startup();       // the match screen, from its opening until the player leaves it
void open_match();    // the match screen as it opens: the current level set up afresh
// One frame of the match screen; false when the player leaves it.
bool match_frame();
// The keys' focus on the match: the tree (0) or a button, Tab's order.
extern focus match_focus;
bool tree_focused();
// The box round the current level's fruit, for the focus ring.
rect tree_box();
// The keys on the tree, in the input step: a digit chooses that many of the
// highest fruit still on it, Up and Down one more or one fewer (within 0 and
// level + 1), Space with the tree focused takes the choice as a double
// click does (nothing chosen: nothing happens).
void keys_on_tree(const asks &a);

}  // namespace lc
