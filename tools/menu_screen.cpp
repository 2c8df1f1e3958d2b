// The main menu: the orchard and the title above, the buttons on wooden
// boards below, each button inside the rectangle the game tests clicks in.
#include <cmath>

#include "art.h"
#include "draw.h"

static const hit PLAY = {230, 420, 444, 445}, RULES = {230, 456, 444, 481}, INFO = {230, 492, 444, 519},
                 EXIT = {310, 555, 439, 584};
static const hit LEVELS[3] = {{505, 414, 622, 443}, {505, 453, 622, 482}, {505, 491, 622, 521}};
static const hit WEB = {632, 565, 762, 574};

// "LEVEL" on the left, the digit on the right where the padlock goes.
static void level_button(cairo_t *cr, hit h, int n) {
  double x = h.x0 + 1, y = h.y0 + 1, w = h.x1 - h.x0, ht = h.y1 - h.y0;
  button_body(cr, x, y, w, ht, BUTTON_GREEN);
  // The padlock covers x 552 onwards, so the word ends before it.
  double base = y + (ht - 2) / 2 + 4.5;
  text(cr, COND_BOLD, 13, x + 7, base + 1, "LEVEL", LEFT, LEAF_DEEP);
  text(cr, COND_BOLD, 13, x + 7, base, "LEVEL", LEFT, CREAM);
  char digit[2] = {(char)('0' + n), 0};
  double cx = 552 + 35, dbase = y + (ht - 2) / 2 + 8.5;
  text(cr, SANS_BOLD, 24, cx, dbase + 1, digit, CENTRE, LEAF_DEEP);
  text(cr, SANS_BOLD, 24, cx, dbase, digit, CENTRE, CREAM);
}

void draw_menu(cairo_t *cr) {
  sky(cr, 800, 330);
  sun(cr, 705, 62, 30);
  cloud(cr, 120, 58, 0.75);
  cloud(cr, 420, 40, 0.5);
  hills(cr, 800, 600, 330, 8);
  orchard_tree(cr, 92, 392, 1.25, 31);
  orchard_tree(cr, 712, 400, 1.15, 37);
  grass_tufts(cr, 0, 800, 600, 9);
  title(cr, 400, 178, 82);
  ribbon(cr, 400, 204, 30, 18, 225, "Take turns picking cherries. Take the last one to win!");

  basket(cr, 400, 316, 0.8);

  wood_board(cr, 212, 404, 252, 128, 14, 51);
  wood_board(cr, 488, 380, 152, 152, 14, 52);
  text(cr, SANS_BOLD, 13, 565, 405, "CHOOSE A LEVEL", CENTRE, WOOD_EDGE);
  text(cr, SANS_BOLD, 13, 565, 404, "CHOOSE A LEVEL", CENTRE, CREAM);
  button(cr, PLAY, "Play", BUTTON_RED);
  button(cr, RULES, "Rules", BUTTON_WOOD);
  button(cr, INFO, "Info", BUTTON_WOOD);
  for (int i = 0; i < 3; i++) level_button(cr, LEVELS[i], i + 1);
  button(cr, EXIT, "Exit", BUTTON_WOOD);

  paper_card(cr, 624, 557, 146, 26, 8, 53);
  link_text(cr, WEB, "What is Nim?", 10);
}
