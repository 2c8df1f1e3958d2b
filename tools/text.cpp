// Fonts and text. DejaVu is opened through FreeType by file name so that the
// output does not depend on the machine's fontconfig setup.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "draw.h"

#ifndef DEJAVU_DIR
// Used only when the build does not define its own directory.
#define DEJAVU_DIR "/usr/share/fonts/truetype/dejavu"
#endif

// Indexed by the face enum, so the file list in load_fonts must keep the enum's order. The entries
// are null until load_fonts has run, which therefore has to come before any text is drawn.
static cairo_font_face_t *faces[face_count];

void load_fonts() {
  static const char *files[face_count] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansCondensed.ttf",
                                          "DejaVuSansCondensed-Bold.ttf", "DejaVuSerif-Bold.ttf"};
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) {
    std::fprintf(stderr, "make_assets: FreeType does not start\n");
    std::exit(1);
  }
  for (int i = 0; i < face_count; i++) {
    std::string path = std::string(DEJAVU_DIR) + "/" + files[i];
    FT_Face ft;
    if (FT_New_Face(lib, path.c_str(), 0, &ft)) {
      std::fprintf(stderr, "make_assets: cannot open font %s\n", path.c_str());
      std::exit(1);
    }
    // Cairo does not take over the FT_Face, which must stay open as long as the cairo face is in
    // use. That is why neither it nor the library is released here.
    faces[i] = cairo_ft_font_face_create_for_ft_face(ft, 0);
  }
}

void use_font(cairo_t *cr, face f, double size) {
  cairo_set_font_face(cr, faces[f]);
  cairo_set_font_size(cr, size);
  cairo_font_options_t *o = cairo_font_options_create();
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  // Small text keeps its stems on whole pixels; big text keeps its shapes.
  cairo_font_options_set_hint_style(o, size < 16 ? CAIRO_HINT_STYLE_SLIGHT : CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}

// Measures in the context's current font, so use_font must come first. The result is the advance,
// not the inked width, so side spacing counts too.
double text_width(cairo_t *cr, const char *s) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, s, &e);
  return e.x_advance;
}

static double start_x(cairo_t *cr, double x, const char *s, align a) {
  if (a == LEFT) return x;
  double w = text_width(cr, s);
  return a == CENTRE ? x - w / 2 : x - w;
}

void text(cairo_t *cr, face f, double size, double x, double y, const char *s, align a, rgb colour) {
  use_font(cr, f, size);
  set(cr, colour);
  cairo_move_to(cr, start_x(cr, x, s, a), y);
  cairo_show_text(cr, s);
  // cairo_show_text leaves a current point after the text; clearing it stops a following arc from
  // being joined to it by a line.
  cairo_new_path(cr);
}

void outlined_text(cairo_t *cr, face f, double size, double x, double y, const char *s, align a, rgb fill,
                   rgb outline, double outline_width) {
  use_font(cr, f, size);
  cairo_new_path(cr);
  cairo_move_to(cr, start_x(cr, x, s, a), y);
  cairo_text_path(cr, s);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The stroke is centred on the glyph edge and the fill then hides its inner half, so double
  // width leaves outline_width visible outside.
  cairo_set_line_width(cr, outline_width * 2);
  set(cr, outline);
  cairo_stroke_preserve(cr);
  set(cr, fill);
  cairo_fill(cr);
}

// Wraps greedily and returns the baseline after the last line: three lines from y = 150 with
// leading 18 return 204.
double paragraph(cairo_t *cr, face f, double size, double x, double y, double width, double leading,
                 const char *s, rgb colour) {
  use_font(cr, f, size);
  set(cr, colour);
  std::string line, word;
  // The added space ends the last word, which would otherwise never reach the line.
  std::string all = std::string(s) + " ";
  auto flush = [&]() {
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, line.c_str());
    y += leading;
    line.clear();
  };
  for (char c : all) {
    if (c != ' ' && c != '\n') {
      word += c;
      continue;
    }
    if (!word.empty()) {
      std::string tried = line.empty() ? word : line + " " + word;
      // A word wider than the column is not split; it gets its own line and sticks out.
      if (!line.empty() && text_width(cr, tried.c_str()) > width) {
        flush();
        line = word;
      } else {
        line = tried;
      }
      word.clear();
    }
    // Flushes even an empty line, so two newlines in a row leave a blank one.
    if (c == '\n') flush();
  }
  if (!line.empty()) flush();
  cairo_new_path(cr);
  return y;
}
