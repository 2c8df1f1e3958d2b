// Pictures that appear only for players who play without a mouse: the
// match's hint of the controls for a finger, the keyboard and a gamepad (a
// paper note laid over the mouse's hint on the right board), the focus
// ring drawn round whatever the keys have chosen, and the mark that the
// sound is off. A mouse player never sees them.
#include <cmath>
#include <cstdio>
#include <string>

#include "art.h"
#include "draw.h"
#include "writers.h"

// Three centred lines on a paper note, the size of the mouse's hint.
static void note(cairo_t *cr, const char *a, const char *b, const char *c) {
  paper_card(cr, 1, 1, HINT_W - 2, HINT_H - 2, 7, 71, false);
  const char *lines[] = {a, b, c};
  for (int i = 0; i < 3; i++) {
    use_font(cr, COND_BOLD, 12);
    if (text_width(cr, lines[i]) > HINT_W - 8) fail(std::string("hint too wide: ") + lines[i] + " " + std::to_string(text_width(cr, lines[i])));
    text(cr, COND_BOLD, 12, HINT_W / 2.0, 18 + i * 17, lines[i], CENTRE, INK);
  }
}

void draw_hint(cairo_t *cr, int which) {
  switch (which) {
    case HINT_TAP:
      note(cr, "Tap: select", "Double-tap: take", "R: restart  Esc: back");
      break;
    case HINT_PAD:
      note(cr, "\u2191\u2193: choose  A: take", "Start: restart", "\u2190\u2192: buttons  B: back");
      break;
    default: {  // the keys of level 1, 2 or 3
      char first[40];
      std::snprintf(first, sizeof first, "1-%d or \u2191\u2193: choose", which - HINT_KEYS + 2);
      note(cr, first, "Space: take  R: restart", "Tab: buttons  Esc: back");
    }
  }
}

// A ring in two tones, dark outside and sunny yellow within, so that it
// shows on the sky, the wood, the grass and the paper alike. The game
// draws it in nine pieces round a target of any size: the corners as they
// are, the edges stretched.
void draw_focus(cairo_t *cr, int) {
  const double s = FOCUS_SIZE;
  rounded_rect(cr, 1, 1, s - 2, s - 2, 9);
  rounded_rect(cr, 7, 7, s - 14, s - 14, 4);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  set(cr, SHADOW);
  cairo_fill(cr);
  rounded_rect(cr, 2.5, 2.5, s - 5, s - 5, 8);
  rounded_rect(cr, 5.5, 5.5, s - 11, s - 11, 5);
  set(cr, hex(0xffd83a));
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// A speaker struck through, on a paper disc.
void draw_muted(cairo_t *cr, int) {
  cairo_arc(cr, 16, 16, 15, 0, 2 * M_PI);
  set(cr, WOOD_EDGE);
  cairo_fill(cr);
  cairo_arc(cr, 16, 16, 13.5, 0, 2 * M_PI);
  set(cr, PAPER);
  cairo_fill(cr);
  cairo_move_to(cr, 7, 13);
  cairo_line_to(cr, 11, 13);
  cairo_line_to(cr, 17, 8);
  cairo_line_to(cr, 17, 24);
  cairo_line_to(cr, 11, 19);
  cairo_line_to(cr, 7, 19);
  cairo_close_path(cr);
  set(cr, INK);
  cairo_fill(cr);
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 20, 12);
  cairo_line_to(cr, 27, 20);
  cairo_move_to(cr, 27, 12);
  cairo_line_to(cr, 20, 20);
  set(cr, CHERRY);
  cairo_stroke(cr);
}

// The strip is cut from the whole match screen drawn with "(tap)" and
// dithered as the archive's screen is, so that it joins the picture under
// it pixel for pixel; its colours are the screen's own, each kept exactly.
void make_rules_tap(const std::string &dir) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 600);
  cairo_t *cr = cairo_create(s);
  draw_match_telling(cr, "(tap)");
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) fail(std::string("rules-tap.gif: ") + cairo_status_to_string(cairo_status(cr)));
  cairo_destroy(cr);
  std::vector<rgb8> screen = dither565(s);
  cairo_surface_destroy(s);
  indexed_image im = {RULES_TAP_W, RULES_TAP_H, {}, {}, -1};
  for (int y = 0; y < RULES_TAP_H; y++)
    for (int x = 0; x < RULES_TAP_W; x++) {
      rgb8 c = screen[(size_t)(RULES_TAP_Y + y) * 800 + RULES_TAP_X + x];
      size_t i = 0;
      while (i < im.palette.size() && (im.palette[i].r != c.r || im.palette[i].g != c.g || im.palette[i].b != c.b)) i++;
      if (i == im.palette.size()) im.palette.push_back(c);
      if (im.palette.size() > 256) fail("rules-tap.gif: more than 256 colours");
      im.px.push_back(static_cast<uint8_t>(i));
    }
  write_gif(dir + "/rules-tap.gif", im);
}
