// The rules and the info screens: a paper card over a softened orchard.
#include <cmath>

#include "art.h"
#include "draw.h"

static const hit RULES_BACK = {580, 525, 699, 551}, INFO_BACK = {430, 515, 599, 539};

// The orchard, blurred, so the card in front reads as the thing to look at.
static void backdrop(cairo_t *cr) {
  // The scene gets its own surface so that the blur touches nothing already on cr. The horizon of
  // 360 goes to both sky and hills, and the two must agree or the haze will not meet the far hill.
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 600);
  cairo_t *c = cairo_create(s);
  sky(c, 800, 360);
  sun(c, 700, 70, 34);
  cloud(c, 140, 80, 0.9);
  hills(c, 800, 600, 360, 21);
  orchard_tree(c, 70, 470, 1.6, 41);
  orchard_tree(c, 400, 430, 1.2, 42);
  orchard_tree(c, 740, 480, 1.5, 43);
  grass_tufts(c, 0, 800, 600, 44);
  // Drawing has to be finished before the pixels are blurred. The surface outlives this context
  // because s still holds a reference to it.
  cairo_destroy(c);
  blur_surface(s, 7);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_surface_destroy(s);
}

static void heading(cairo_t *cr, double cx, double y, const char *s, double size) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  use_font(cr, SANS_BOLD, size);
  double w = text_width(cr, s);
  cairo_move_to(cr, cx - w / 2, y);
  cairo_text_path(cr, s);
  set(cr, CHERRY_RIM);
  // Both strokes are centred on the glyph edge and the final fill covers their inner halves. At
  // size 38 the widths are 5.32 and 2.66, so about 1.33 of cream shows around each letter, then
  // 1.33 of the darker rim. The wider stroke must come first or it would hide the cream.
  cairo_set_line_width(cr, size * 0.14);
  cairo_stroke_preserve(cr);
  set(cr, CREAM);
  cairo_set_line_width(cr, size * 0.07);
  cairo_stroke_preserve(cr);
  vertical_gradient(cr, y - size * 0.75, y, CHERRY_LIGHT, CHERRY_DARK);
  cairo_fill(cr);
}

static void section(cairo_t *cr, double x, double y, const char *s) {
  text(cr, SANS_BOLD, 17, x, y, s, LEFT, CHERRY_DARK);
  set(cr, PAPER_EDGE);
  cairo_rectangle(cr, x, y + 5, 300, 1.5);
  cairo_fill(cr);
}

// A bullet point with a small cherry; returns the baseline below it.
static double bullet(cairo_t *cr, double x, double y, double width, const char *s) {
  cherry_body(cr, x + 6, y - 4.5, 5.5, CHERRY_PLAIN);
  // Text is indented by 18 to clear the cherry, and the wrap width shrinks by the same amount to
  // keep the right edge in place. A two-line bullet at y = 150 returns 150 + 36 + 5 = 191.
  return paragraph(cr, SANS, 14, x + 18, y, width - 18, 18, s, INK) + 5;
}

static void key_row(cairo_t *cr, double x, double y, const char *a, const char *b, const char *what) {
  double kx = x + keycap(cr, x, y, a, 12) + 4;
  // The second key is optional; null leaves out both the "or" and the second cap. The description
  // starts at a fixed x + 104 either way, so the rows line up, but the caps have to fit in that
  // space.
  if (b) {
    text(cr, SANS, 12, kx + 1, y, "or", LEFT, INK_SOFT);
    kx += 18;
    kx += keycap(cr, kx, y, b, 12) + 4;
  }
  text(cr, SANS, 14, x + 104, y, what, LEFT, INK);
}

void draw_rules(cairo_t *cr) {
  backdrop(cr);
  paper_card(cr, 34, 22, 732, 556, 18, 81);
  heading(cr, 400, 74, "How to Play", 38);
  cherry_pair(cr, 180, 30, 0.6);
  cherry_pair(cr, 620, 30, 0.6);

  double y = 120;
  section(cr, 66, y, "The game");
  y += 30;
  y = bullet(cr, 66, y, 330, "There are three levels, with 10, 15 and 21 cherries on the tree.");
  y = bullet(cr, 66, y, 330, "You and the computer take turns. You go first.");
  y = bullet(cr, 66, y, 330,
             "Each turn, take 1 to level + 1 cherries: 1 or 2 on Level 1, 1 to 3 on Level 2, "
             "1 to 4 on Level 3.");
  y = bullet(cr, 66, y, 330, "Whoever takes the last cherry wins the level.");
  y = bullet(cr, 66, y, 330, "Winning a level opens the next one.");

  // The right column starts again at the top. Within a column y flows from one bullet to the next,
  // but the Keys and Tip sections below sit at a fixed 380, so longer text above could run into
  // them.
  y = 120;
  section(cr, 430, y, "Picking");
  y += 30;
  y = bullet(cr, 430, y, 306, "Click a cherry to select it. Click it again to put it back.");
  y = bullet(cr, 430, y, 306, "Double-click to take the cherries you selected.");
  // The three looks of a cherry, so the player knows them at a glance.
  static const char *looks[3] = {"on the tree", "under the pointer", "selected"};
  for (int i = 0; i < 3; i++) {
    double fx = 446 + i * 100, fy = y + 2;
    cairo_save(cr);
    cairo_translate(cr, fx, fy);
    cairo_scale(cr, 0.8, 0.8);
    // The loop index is also the look passed to draw_fruit, so the order of the captions must
    // match it.
    draw_fruit(cr, i);
    cairo_restore(cr);
    text(cr, SANS, 11.5, fx + 32, fy + 72, looks[i], CENTRE, INK_SOFT);
  }

  y = 380;
  section(cr, 66, y, "Keys");
  y += 32;
  key_row(cr, 66, y, "R", "Enter", "restart the level");
  key_row(cr, 66, y + 30, "Esc", nullptr, "go back");
  key_row(cr, 66, y + 60, "S", nullptr, "play again after the final win");
  y = 380;
  section(cr, 430, y, "Tip");
  paragraph(cr, SANS, 14, 430, y + 32, 306, 18,
            "Count before you pick: what you leave on the tree matters more than what you take. "
            "The Info page tells you more.",
            INK);

  button(cr, RULES_BACK, "Back", BUTTON_RED, 15);
}

void draw_info(cairo_t *cr) {
  backdrop(cr);
  paper_card(cr, 34, 22, 732, 556, 18, 91);
  heading(cr, 400, 74, "About Last Cherry", 36);
  cherry_pair(cr, 130, 30, 0.6);
  cherry_pair(cr, 670, 30, 0.6);

  // Unlike the rules page, y runs on through the whole page, so a longer paragraph pushes down
  // everything below it except the Back button, which has a fixed place.
  double y = 120;
  section(cr, 66, y, "The game");
  y += 30;
  y = paragraph(cr, SANS, 14, 66, y, 668, 19,
                "Last Cherry is a game of Nim, one of the oldest games of strategy. Two players take "
                "turns taking things from one heap, a few at a time, and whoever takes the last one "
                "wins. Here the heap is a cherry tree and your opponent is the computer, which "
                "plays to win.",
                INK) +
      14;
  section(cr, 66, y, "Tips");
  y += 30;
  y = bullet(cr, 66, y, 668,
             "Leave the computer a multiple of level + 2 cherries: a multiple of 3 on Level 1, of 4 "
             "on Level 2, of 5 on Level 3.");
  // If the computer takes c, the answer is level + 2 - c, which is always a legal pick. On Level 2
  // with 8 left, it takes 1, you take 3, and 4 remain.
  y = bullet(cr, 66, y, 668,
             "Then whatever it takes, you can take enough to bring the heap down to the next "
             "multiple, all the way to zero.");
  // This depends on the starting counts: 10 is 9 + 1, 15 is 12 + 3 and 21 is 20 + 1, so each is a
  // legal first pick above a multiple. Starting a level on a multiple of level + 2 would make this
  // sentence false.
  y = bullet(cr, 66, y, 668,
             "Moving first is an advantage: on every level a perfect first pick leads to a win.");
  y += 6;
  section(cr, 66, y, "For example, on Level 1");
  y += 26;
  // Ten cherries: the first one taken, the other nine in groups of three.
  for (int i = 0; i < 10; i++) {
    // Cherries are 44 apart, with 14 more after the first and after each group of three. That puts
    // i = 0 at 70, i = 1 at 128, i = 3 at 216 and i = 4 at 274; the last one, at 508, leaves room
    // for the text at 560.
    double fx = 70 + i * 44 + (i > 0 ? 14 : 0) + (i > 0 ? ((i - 1) / 3) * 14 : 0);
    cairo_save(cr);
    cairo_translate(cr, fx, y);
    cairo_scale(cr, 0.5, 0.5);
    draw_fruit(cr, i == 0 ? 2 : 0);
    cairo_restore(cr);
  }
  paragraph(cr, SANS, 14, 560, y + 14, 190, 18,
            "Take 1 and leave 9. Whatever the computer takes, finish its group of 3.", INK);
  // A fixed step past the row of cherries and the note beside it, whose returned baseline is not
  // used; a longer note would need a larger step.
  y += 74;
  section(cr, 66, y, "Credits");
  y += 28;
  paragraph(cr, SANS, 14, 66, y, 340, 19,
            "Made with Allegro 4, giflib and Cairo. Text set in DejaVu Sans. Every picture and "
            "sound is drawn and synthesised by the game's own build tools.",
            INK);

  button(cr, INFO_BACK, "Back", BUTTON_RED, 15);
}
