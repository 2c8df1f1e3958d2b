// The GIF pictures the game loads from images/: one row per file.
#include <cairo.h>

#include <map>
#include <set>
#include <string>

#include "art.h"
#include "make.h"
#include "writers.h"

namespace {

struct picture_row {
  const char *file;
  int w, h;
  void (*draw)(cairo_t *, int);
  int arg;
  rgb edge;     // what the picture sits on in the game; soft edges blend toward it
  bool opaque;  // no transparent pixels at all
  int group;    // rows with the same non-zero group share one palette
  double dither;
};

// Sprites keep their soft edges only where they meet what lies under them.
constexpr rgb FRUIT_EDGE = LEAF_MID;
constexpr rgb POINTER_EDGE = hex(0x8a7658);
constexpr rgb PANEL_EDGE = LEAF_MID;
constexpr rgb BIRD_EDGE = hex(0x9fd6f2);
constexpr rgb LEVEL_FACE = hex(0x7fbf55);

enum { OWN = 0, INTRO = 1, BIRDS = 2 };

const picture_row pictures[] = {
    {"cherry.gif", 80, 75, draw_fruit, 0, FRUIT_EDGE, false, OWN, 4},
    {"cherry2.gif", 80, 75, draw_fruit, 1, FRUIT_EDGE, false, OWN, 4},
    {"big.gif", 80, 75, draw_fruit, 2, FRUIT_EDGE, false, OWN, 4},
    {"cursor.gif", 20, 28, draw_cursor, 0, POINTER_EDGE, false, OWN, 0},
    {"hand.gif", 24, 30, draw_hand, 0, POINTER_EDGE, false, OWN, 0},
    {"0.gif", 44, 40, draw_number, 0, PAPER, false, OWN, 0},
    {"1.gif", 44, 40, draw_number, 1, PAPER, false, OWN, 0},
    {"2.gif", 44, 40, draw_number, 2, PAPER, false, OWN, 0},
    {"3.gif", 44, 40, draw_number, 3, PAPER, false, OWN, 0},
    {"4.gif", 44, 40, draw_number, 4, PAPER, false, OWN, 0},
    {"5.gif", 44, 40, draw_number, 5, PAPER, false, OWN, 0},
    {"6.gif", 44, 40, draw_number, 6, PAPER, false, OWN, 0},
    {"7.gif", 44, 40, draw_number, 7, PAPER, false, OWN, 0},
    {"8.gif", 44, 40, draw_number, 8, PAPER, false, OWN, 0},
    {"9.gif", 44, 40, draw_number, 9, PAPER, false, OWN, 0},
    {"10.gif", 44, 40, draw_number, 10, PAPER, false, OWN, 0},
    {"11.gif", 44, 40, draw_number, 11, PAPER, false, OWN, 0},
    {"12.gif", 44, 40, draw_number, 12, PAPER, false, OWN, 0},
    {"13.gif", 44, 40, draw_number, 13, PAPER, false, OWN, 0},
    {"14.gif", 44, 40, draw_number, 14, PAPER, false, OWN, 0},
    {"15.gif", 44, 40, draw_number, 15, PAPER, false, OWN, 0},
    {"16.gif", 44, 40, draw_number, 16, PAPER, false, OWN, 0},
    {"17.gif", 44, 40, draw_number, 17, PAPER, false, OWN, 0},
    {"18.gif", 44, 40, draw_number, 18, PAPER, false, OWN, 0},
    {"19.gif", 44, 40, draw_number, 19, PAPER, false, OWN, 0},
    {"20.gif", 44, 40, draw_number, 20, PAPER, false, OWN, 0},
    {"21.gif", 44, 40, draw_number, 21, PAPER, false, OWN, 0},
    {"win.gif", 400, 160, draw_result, 0, PANEL_EDGE, false, OWN, 6},
    {"finalwin.gif", 400, 160, draw_result, 1, PANEL_EDGE, false, OWN, 6},
    {"lose.gif", 400, 160, draw_result, 2, PANEL_EDGE, false, OWN, 6},
    {"sel1.gif", 300, 120, draw_computer_move, 0, PANEL_EDGE, false, OWN, 6},
    {"lock.gif", 70, 28, draw_lock, 0, LEVEL_FACE, false, OWN, 0},
    {"i.gif", 800, 600, draw_intro, 0, SKY_LOW, true, INTRO, 10},
    {"i1.gif", 800, 600, draw_intro, 1, SKY_LOW, true, INTRO, 10},
    {"i2.gif", 800, 600, draw_intro, 2, SKY_LOW, true, INTRO, 10},
    {"i3.gif", 800, 600, draw_intro, 3, SKY_LOW, true, INTRO, 10},
    {"fly1.gif", 44, 30, draw_bird, 0, BIRD_EDGE, false, BIRDS, 0},
    {"fly2.gif", 44, 30, draw_bird, 1, BIRD_EDGE, false, BIRDS, 0},
    {"fly3.gif", 44, 30, draw_bird, 2, BIRD_EDGE, false, BIRDS, 0},
};

const int picture_count = 39;

// For players without a mouse: seen only once they play with a finger, keys
// or a gamepad, or turn the sound off. Never part of the 39 above.
constexpr rgb BOARD_FACE = WOOD;
constexpr rgb RING_EDGE = hex(0x8a8a6a);
const picture_row help_pictures[] = {
    {"hint-tap.gif", HINT_W, HINT_H, draw_hint, HINT_TAP, BOARD_FACE, false, OWN, 0},
    {"hint-keys1.gif", HINT_W, HINT_H, draw_hint, HINT_KEYS, BOARD_FACE, false, OWN, 0},
    {"hint-keys2.gif", HINT_W, HINT_H, draw_hint, HINT_KEYS + 1, BOARD_FACE, false, OWN, 0},
    {"hint-keys3.gif", HINT_W, HINT_H, draw_hint, HINT_KEYS + 2, BOARD_FACE, false, OWN, 0},
    {"hint-pad.gif", HINT_W, HINT_H, draw_hint, HINT_PAD, BOARD_FACE, false, OWN, 0},
    {"focus.gif", FOCUS_SIZE, FOCUS_SIZE, draw_focus, 0, RING_EDGE, false, OWN, 0},
    {"muted.gif", 32, 32, draw_muted, 0, SKY_TOP, false, OWN, 0},
};

flat_image render(const picture_row &p) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.w, p.h);
  cairo_t *cr = cairo_create(s);
  p.draw(cr, p.arg);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
    fail(std::string(p.file) + ": " + cairo_status_to_string(cairo_status(cr)));
  cairo_destroy(cr);
  flat_image im = flatten(s, p.edge, p.opaque);
  cairo_surface_destroy(s);
  return im;
}

// Where the game draws a picture, and the rectangle (right and bottom edges
// inclusive) it has to stay inside there.
struct placement {
  const char *file;
  int x, y;
  int right, bottom;
};

const placement placements[] = {
    {"lock.gif", 552, 454, 622, 482},  // inside the Level 2 button
    {"lock.gif", 552, 493, 622, 521},  // inside the Level 3 button
    {"21.gif", 742, 347, 799, 599},    // the widest number, at the level's place
    {"sel1.gif", 250, 220, 799, 599},     {"win.gif", 200, 220, 799, 599},
    {"finalwin.gif", 200, 220, 799, 599}, {"lose.gif", 200, 220, 799, 599},
};

// The pointers are drawn with their top-left pixel at the mouse: that pixel
// (or for the hand one of its neighbours) must be the tip, not see-through.
const struct {
  const char *file;
  int reach;  // how far from (0, 0) the first solid pixel may be
} tips[] = {{"cursor.gif", 0}, {"hand.gif", 2}};

void check_layout(const std::vector<flat_image> &flat, int rows) {
  auto find = [&](const char *file) -> const flat_image & {
    for (int i = 0; i < rows; i++)
      if (std::string(pictures[i].file) == file) return flat[i];
    fail(std::string("no picture ") + file);
  };
  for (const placement &p : placements) {
    const flat_image &im = find(p.file);
    if (p.x + im.w - 1 > p.right || p.y + im.h - 1 > p.bottom)
      fail(std::string(p.file) + " drawn at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
           ") does not fit inside its place");
  }
  for (const auto &t : tips) {
    const flat_image &im = find(t.file);
    bool solid = false;
    for (int y = 0; y <= t.reach; y++)
      for (int x = 0; x <= t.reach; x++) solid = solid || (im.px[(size_t)y * im.w + x] >> 24);
    if (!solid) fail(std::string(t.file) + ": its tip is not at the top-left corner");
  }
}

}  // namespace

// Renders and writes rows n.., each with its own palette or its group's.
static void write_pictures(const std::string &dir, const picture_row *rows, int n,
                           const std::vector<flat_image> &flat) {
  std::map<int, std::vector<rgb8>> shared;  // palettes of the groups, made once each
  for (int i = 0; i < n; i++) {
    const picture_row &p = rows[i];
    bool clear = false;
    for (uint32_t px : flat[i].px) clear = clear || !(px >> 24);
    if (p.opaque && clear) fail(std::string(p.file) + ": meant to be opaque but has clear pixels");
    if (p.group == OWN || !shared.count(p.group)) {
      std::vector<const flat_image *> members;
      for (int j = 0; j < n; j++)
        if (j == i || (p.group != OWN && rows[j].group == p.group)) members.push_back(&flat[j]);
      shared[p.group] = make_palette(members, p.opaque ? 256 : 255);
    }
    write_gif(dir + "/" + p.file, to_indexed(flat[i], shared[p.group], p.dither));
  }
}

void make_pictures(const std::string &dir) {
  const int rows = sizeof pictures / sizeof pictures[0];
  if (rows != picture_count) fail("the picture table has " + std::to_string(rows) + " rows, not 39");
  std::set<std::string> names;
  for (const picture_row &p : pictures)
    if (!names.insert(p.file).second) fail(std::string("picture listed twice: ") + p.file);
  for (const picture_row &p : help_pictures)
    if (!names.insert(p.file).second) fail(std::string("picture listed twice: ") + p.file);

  std::vector<flat_image> flat;
  for (const picture_row &p : pictures) flat.push_back(render(p));
  check_layout(flat, rows);
  write_pictures(dir, pictures, rows, flat);

  std::vector<flat_image> help;
  for (const picture_row &p : help_pictures) help.push_back(render(p));
  write_pictures(dir, help_pictures, sizeof help_pictures / sizeof help_pictures[0], help);
  make_rules_tap(dir);
}
