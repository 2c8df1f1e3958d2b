// Everything the generator draws. Picture functions draw into a surface of
// the size their table row gives, origin at its top-left.
#pragma once
#include <cairo.h>

#include <string>

#include "palette.h"

// Scenery shared by the intro, the menu and the match.
void sky(cairo_t *cr, double w, double horizon);
void cloud(cairo_t *cr, double x, double y, double scale);
void sun(cairo_t *cr, double x, double y, double r);
void hills(cairo_t *cr, double w, double h, double horizon, unsigned seed);
void orchard_tree(cairo_t *cr, double x, double ground, double scale, unsigned seed);
// The big tree of the match screen, its crown centred at (cx, crown_cy).
void match_tree(cairo_t *cr, double cx, double ground, double crown_cy, double rx, double ry);
void leaf(cairo_t *cr, double x, double y, double length, double angle, rgb colour);
void grass_tufts(cairo_t *cr, double x0, double x1, double y, unsigned seed);

enum cherry_look { CHERRY_PLAIN, CHERRY_BRIGHT };
// One glossy cherry body centred at (cx, cy); r is its half-width.
void cherry_body(cairo_t *cr, double cx, double cy, double r, cherry_look look);
// A pair of cherries on joined stems with a leaf, hanging from (x, y).
void cherry_pair(cairo_t *cr, double x, double y, double scale);
// A wicker basket heaped with cherries; top is the rim's top.
void basket(cairo_t *cr, double cx, double top, double scale);
// The game's name, centred on cx with its baseline at y.
void title(cairo_t *cr, double cx, double y, double size);
// A line of bold text on a cream paper ribbon centred on cx, the ribbon's top
// at top, the text's baseline at base.
void ribbon(cairo_t *cr, double cx, double top, double height, double size, double base, const char *line);

// The GIF pictures.
void draw_fruit(cairo_t *cr, int state);  // 0 on the tree, 1 under the pointer, 2 selected
void draw_cursor(cairo_t *cr, int);
void draw_hand(cairo_t *cr, int);
void draw_number(cairo_t *cr, int n);
void draw_result(cairo_t *cr, int which);  // 0 level won, 1 every level won, 2 lost
void draw_computer_move(cairo_t *cr, int);
void draw_lock(cairo_t *cr, int);
void draw_intro(cairo_t *cr, int frame);  // 0 title scene, 1..3 the shine sweeping over it
void draw_bird(cairo_t *cr, int wings);   // 0 up, 1 level, 2 down

// The pictures for players without a mouse (help.cpp).
enum { HINT_TAP, HINT_PAD, HINT_KEYS };  // HINT_KEYS + level - 1: the keys of that level
const int HINT_W = 152, HINT_H = 58;      // a note over the mouse's hint, at (640, 444)
const int FOCUS_SIZE = 30;                // the ring's picture; its corners are FOCUS_SIZE / 3
void draw_hint(cairo_t *cr, int which);
void draw_focus(cairo_t *cr, int);
void draw_muted(cairo_t *cr, int);        // 32 x 32
// The Rules button's "(hover)" said as "(tap)" for a finger: a strip of the
// match screen drawn so, laid over it at RULES_TAP.
const int RULES_TAP_X = 31, RULES_TAP_Y = 364, RULES_TAP_W = 86, RULES_TAP_H = 16;
void make_rules_tap(const std::string &dir);

// The full-screen archive pictures, 800 x 600.
void draw_menu(cairo_t *cr);
void draw_rules(cairo_t *cr);
void draw_info(cairo_t *cr);
void draw_match(cairo_t *cr);
// The match screen with another word under Rules: how the rules come up.
void draw_match_telling(cairo_t *cr, const char *rules_how);
