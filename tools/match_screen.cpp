// The match screen: the cherry tree whose crown holds the fruit pyramid
// (fruit cells cover at most x 225..545, y 308..530), a board on each side
// with the places where the game prints its numbers, and the buttons.
#include <cmath>

#include "art.h"
#include "draw.h"

static const hit RESTART = {649, 399, 780, 430}, BACK = {654, 504, 780, 530};
static const hit RULES_AREA = {21, 336, 125, 380};
static const hit WEB = {456, 573, 600, 588};
// Top-left corners of the 44 x 40 number pictures.
static const double LEVEL_X = 742, LEVEL_Y = 347, LEFT_X = 76, LEFT_Y = 518, TOOK_X = 76, TOOK_Y = 432;

static void label(cairo_t *cr, double x, double y, const char *s, align a, double size = 14) {
  text(cr, SANS_BOLD, size, x, y + 1, s, a, WOOD_EDGE);
  text(cr, SANS_BOLD, size, x, y, s, a, CREAM);
}

void draw_match(cairo_t *cr) { draw_match_telling(cr, "(hover)"); }

void draw_match_telling(cairo_t *cr, const char *rules_how) {
  sky(cr, 800, 410);
  sun(cr, 730, 60, 28);
  cloud(cr, 110, 60, 0.7);
  cloud(cr, 640, 150, 0.55);
  cloud(cr, 420, 46, 0.5);
  hills(cr, 800, 600, 410, 14);
  grass_tufts(cr, 0, 800, 600, 15);
  match_tree(cr, 385, 584, 330, 215, 195);

  // Small title in the sky.
  title(cr, 112, 52, 30);

  // Left board: rules, what the computer took, cherries left.
  wood_board(cr, 10, 318, 172, 266, 14, 61);
  button_body(cr, RULES_AREA.x0 + 1, RULES_AREA.y0 + 1, RULES_AREA.x1 - RULES_AREA.x0,
              RULES_AREA.y1 - RULES_AREA.y0, BUTTON_GREEN);
  text(cr, SANS_BOLD, 17, 74, 362, "Rules", CENTRE, LEAF_DEEP);
  text(cr, SANS_BOLD, 17, 74, 361, "Rules", CENTRE, CREAM);
  text(cr, SANS_BOLD, 10, 74, 375, rules_how, CENTRE, LEAF_DEEP);
  // A question mark badge beside the rules area.
  cairo_arc(cr, 152, 358, 14, 0, 2 * M_PI);
  set(cr, WOOD_EDGE);
  cairo_fill(cr);
  cairo_arc(cr, 152, 358, 12, 0, 2 * M_PI);
  set(cr, PAPER);
  cairo_fill(cr);
  text(cr, SANS_BOLD, 18, 152, 365, "?", CENTRE, WOOD_DARK);

  label(cr, 98, 422, "Computer took", CENTRE);
  number_plate(cr, TOOK_X - 2, TOOK_Y - 2, 48, 44);
  label(cr, 98, 508, "Cherries left", CENTRE);
  number_plate(cr, LEFT_X - 2, LEFT_Y - 2, 48, 44);

  // Right board: level, restart, hints, back.
  wood_board(cr, 636, 322, 160, 222, 14, 62);
  label(cr, 730, 377, "Level", RIGHT, 22);
  number_plate(cr, LEVEL_X - 2, LEVEL_Y - 2, 48, 44);
  button(cr, RESTART, "Restart", BUTTON_RED, 16);
  label(cr, 716, 458, "Click: select", CENTRE, 12);
  label(cr, 716, 476, "Double-click: take", CENTRE, 12);
  label(cr, 716, 494, "R: restart  Esc: back", CENTRE, 11);
  button(cr, BACK, "Back", BUTTON_GREEN, 16);

  paper_card(cr, 448, 568, 160, 26, 8, 63);
  link_text(cr, WEB, "What is Nim?", 12);
}
