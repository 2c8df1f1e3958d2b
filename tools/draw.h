// Drawing helpers shared by every picture: fonts, text, rounded shapes,
// soft shadows, textures and the game's buttons and panels.
#pragma once
#include <cairo.h>

#include <functional>

#include "palette.h"

enum face { SANS, SANS_BOLD, COND, COND_BOLD, SERIF_BOLD, face_count };
enum align { LEFT, CENTRE, RIGHT };

// Fonts are read straight from the DejaVu files, not through fontconfig, so
// every machine renders the same glyphs.
void load_fonts();
void use_font(cairo_t *cr, face f, double size);
double text_width(cairo_t *cr, const char *s);
// Draws s with its baseline at y; x is its left edge, centre or right edge.
void text(cairo_t *cr, face f, double size, double x, double y, const char *s, align a, rgb colour);
// Text with a stroked outline under the fill, the way titles and numbers look.
void outlined_text(cairo_t *cr, face f, double size, double x, double y, const char *s, align a, rgb fill,
                   rgb outline, double outline_width);
// Word-wrapped paragraph; returns the baseline below its last line.
double paragraph(cairo_t *cr, face f, double size, double x, double y, double width, double leading,
                 const char *s, rgb colour);

void set(cairo_t *cr, rgb c, double alpha = 1.0);
void rounded_rect(cairo_t *cr, double x, double y, double w, double h, double r);
void vertical_gradient(cairo_t *cr, double y0, double y1, rgb top, rgb bottom);

// A blurred copy of shape (filled) painted in colour under what comes next.
void soft_shadow(cairo_t *cr, const std::function<void(cairo_t *)> &shape, double blur, double dx, double dy,
                 rgb colour, double alpha);
// Blurs a surface in place (three box passes, close to a Gaussian).
void blur_surface(cairo_surface_t *s, int radius);

// Smooth deterministic noise in 0..1, and a few octaves of it.
double noise(double x, double y, unsigned seed);
double fbm(double x, double y, unsigned seed);
// A small reproducible random stream for scattering leaves, grass and stars.
struct rng {
  unsigned state;
};
double uniform(rng &r);  // 0..1

// Painted fills for the current path (the path is kept).
void fill_wood(cairo_t *cr, double x, double y, double w, double h, unsigned seed);
void fill_paper(cairo_t *cr, double x, double y, double w, double h, unsigned seed);

// Window rectangles are given the way the game tests clicks: x > x0 and x <= x1.
struct hit {
  int x0, y0, x1, y1;
};
enum button_style { BUTTON_RED, BUTTON_GREEN, BUTTON_WOOD };
void button(cairo_t *cr, hit h, const char *label, button_style style, double label_size = 0);
// Just the body of a button, for ones that carry more than one label.
void button_body(cairo_t *cr, double x, double y, double w, double h, button_style style);
// Sprites pass shadow = false: a soft shadow cannot survive a 1-bit mask.
void wood_board(cairo_t *cr, double x, double y, double w, double h, double r, unsigned seed,
                bool shadow = true);
void paper_card(cairo_t *cr, double x, double y, double w, double h, double r, unsigned seed,
                bool shadow = true);
// A recessed cream plate where the game prints a number picture.
void number_plate(cairo_t *cr, double x, double y, double w, double h);
// A key drawn as a little keycap with its label; returns its width.
double keycap(cairo_t *cr, double x, double baseline, const char *label, double size);
// Four-pointed twinkle.
void sparkle(cairo_t *cr, double x, double y, double r, rgb colour, double alpha = 1.0);
// Underlined link text fitted to the given hit rectangle.
void link_text(cairo_t *cr, hit h, const char *s, double size);
