// Panels the game lays over the match: the results, the computer's move and
// the padlock over a locked level button. They are sprites, so no soft
// shadows: everything is either solid or see-through.
#include <cmath>
#include <string>

#include "art.h"
#include "draw.h"

static void framed_card(cairo_t *cr, double w, double h, unsigned seed) {
  wood_board(cr, 1, 1, w - 2, h - 2, 16, seed, false);
  paper_card(cr, 12, 12, w - 24, h - 24, 9, seed + 1, false);
}

// A line of plain text with key caps where the text has [X].
static void key_line(cairo_t *cr, double cx, double baseline, const char *line, double size) {
  // Measure first, then draw centred.
  double width = 0;
  for (int pass = 0; pass < 2; pass++) {
    double x = pass ? cx - width / 2 : 0;
    std::string word;
    for (const char *c = line;; c++) {
      if (*c == '[' || *c == '\0') {
        if (!word.empty()) {
          use_font(cr, SANS_BOLD, size);
          double w = text_width(cr, word.c_str());
          if (pass) text(cr, SANS_BOLD, size, x, baseline, word.c_str(), LEFT, INK);
          x += w;
          word.clear();
        }
        if (!*c) break;
        std::string key;
        for (c++; *c && *c != ']'; c++) key += *c;
        double w;
        if (pass) {
          w = keycap(cr, x + 2, baseline, key.c_str(), size * 0.9);
        } else {
          use_font(cr, SANS_BOLD, size * 0.9);
          w = std::max(size * 0.9 * 1.55, text_width(cr, key.c_str()) + size * 0.81);
        }
        x += w + 4;
        continue;
      }
      word += *c;
    }
    width = x;
  }
}

void draw_result(cairo_t *cr, int which) {
  const double W = 400, H = 160;
  framed_card(cr, W, H, 70 + which);
  static const char *heads[3] = {"Level won!", "You won every level!", "The computer wins"};
  // A won level moves on to the next one by itself after a moment.
  static const char *lines[3] = {"You took the last cherry. Well picked!",
                                 "All three levels picked clean. Well played!",
                                 "It took the last cherry this time."};
  static const char *keys[3] = {"On to the next level...", "[S] play again   [Esc] menu",
                                "Press [R] to try again"};
  // As big as fits between the frame's sides, 34 at most.
  use_font(cr, SANS_BOLD, 100);
  double head_size = std::min(34.0, 100 * 336 / text_width(cr, heads[which]));
  // Headline: cream rim, dark outline, cherry fill, like the title.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  use_font(cr, SANS_BOLD, head_size);
  double hw = text_width(cr, heads[which]);
  cairo_move_to(cr, W / 2 - hw / 2, 62);
  cairo_text_path(cr, heads[which]);
  rgb rim = which == 2 ? INK : CHERRY_RIM;
  set(cr, rim);
  cairo_set_line_width(cr, 6);
  cairo_stroke_preserve(cr);
  set(cr, CREAM);
  cairo_set_line_width(cr, 3);
  cairo_stroke_preserve(cr);
  if (which == 2)
    vertical_gradient(cr, 36, 62, hex(0x9a6a44), hex(0x5e3a20));
  else
    vertical_gradient(cr, 36, 62, CHERRY_LIGHT, CHERRY_DARK);
  cairo_fill(cr);
  text(cr, SANS, 14, W / 2, 92, lines[which], CENTRE, INK);
  key_line(cr, W / 2, 126, keys[which], 15);
  // Decorations in the lower corners, beside the short key line.
  if (which == 2) {
    leaf(cr, 34, 124, 30, -0.5, LEAF);
    leaf(cr, W - 34, 124, 30, M_PI + 0.5, LEAF);
  } else {
    cherry_pair(cr, 50, 106, 0.56);
    cherry_pair(cr, W - 50, 106, 0.56);
    sparkle(cr, 24, 104, 6, GOLD);
    sparkle(cr, W - 24, 104, 6, GOLD);
    sparkle(cr, 30, 30, 5, GOLD);
    sparkle(cr, W - 30, 30, 5, GOLD);
  }
}

// The game prints the number of cherries taken at (450, 266) on the window,
// which is (200, 46) on this 300 x 120 panel drawn at (250, 220).
void draw_computer_move(cairo_t *cr, int) {
  const double W = 300, H = 120, NX = 200, NY = 46;
  framed_card(cr, W, H, 90);
  text(cr, SANS_BOLD, 13, 106, 33, "COMPUTER'S MOVE", CENTRE, INK_SOFT);
  text(cr, SANS_BOLD, 21, 186, 67, "The computer", RIGHT, INK);
  text(cr, SANS_BOLD, 21, 186, 92, "takes", RIGHT, INK);
  number_plate(cr, NX - 2, NY - 2, 48, 44);
  cherry_pair(cr, 268, 38, 0.5);
}

// 70 x 28: a dark plate with a padlock, laid over the digit end of a level
// button (its top-left at (552, 454) or (552, 493) on the menu).
void draw_lock(cairo_t *cr, int) {
  // The plate starts a few pixels in, leaving the word LEVEL room to breathe.
  const double W = 70, H = 28, X0 = 4;
  rounded_rect(cr, X0, 1, W - 1 - X0, H - 2, 7);
  set(cr, hex(0x2e1d10));
  cairo_fill(cr);
  rounded_rect(cr, X0 + 1.5, 2.5, W - 4 - X0, H - 5.5, 5.5);
  vertical_gradient(cr, 2, H - 3, hex(0x6e4a2c), hex(0x3e2614));
  cairo_fill(cr);
  // Padlock over the spot where the digit is: shackle, then body.
  double cx = 35.5, top = 4.5;
  cairo_arc(cr, cx, top + 6.5, 5, M_PI, 2 * M_PI);
  cairo_line_to(cr, cx + 5, top + 10);
  cairo_move_to(cr, cx - 5, top + 10);
  cairo_line_to(cr, cx - 5, top + 6.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  set(cr, hex(0x1a0f06));
  cairo_set_line_width(cr, 4.2);
  cairo_stroke_preserve(cr);
  set(cr, hex(0xd9d4c8));
  cairo_set_line_width(cr, 2.2);
  cairo_stroke(cr);
  rounded_rect(cr, cx - 8, top + 9.5, 16, 12, 2.5);
  set(cr, hex(0x1a0f06));
  cairo_fill(cr);
  rounded_rect(cr, cx - 7, top + 10.5, 14, 10, 2);
  vertical_gradient(cr, top + 10, top + 21, hex(0xffe08a), GOLD_DARK);
  cairo_fill(cr);
  cairo_arc(cr, cx, top + 14.5, 1.7, 0, 2 * M_PI);
  cairo_move_to(cr, cx - 0.8, top + 15);
  cairo_line_to(cr, cx - 0.8, top + 18);
  cairo_line_to(cr, cx + 0.8, top + 18);
  cairo_line_to(cr, cx + 0.8, top + 15);
  set(cr, hex(0x4a2c06));
  cairo_fill(cr);
}
