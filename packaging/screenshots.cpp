// make_screenshots: the pictures software centres show beside the game's
// AppStream entry, drawn by the game's own frame code at build time.
//
//   make_screenshots OUT_DIR PASSWORD    (run in the game's folder, beside images/)
//
// PASSWORD is the one the build packed the archive under.
//
// Allegro runs without a display, as in the unit tests: the screen is a
// memory bitmap, the pointer and the match state are plain globals set for
// each scene, and one call of the game's frame function draws it. Nothing is
// clicked, so nothing is saved or played.
#include <allegro.h>
#include <cairo.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "files/files.h"
#include "match/match.h"

static BITMAP *shot = nullptr;

[[noreturn]] static void fail(const std::string &what) {
  std::fprintf(stderr, "make_screenshots: %s\n", what.c_str());
  std::exit(1);
}

// The pointer in the middle of the part of slot s's fruit that takes clicks.
static void point_at_slot(int s) {
  using namespace lc;
  float v = layout(level);
  int n = level + 3, i = 0;
  for (int r = 1; r <= n; r++)
    for (int c = r; c <= n; c++, i++)
      if (i == s) {
        cell k = cell_at(r, c, v);
        mouse_x = mx = static_cast<int>(k.x + width / 2);
        mouse_y = my = static_cast<int>(k.y + (v + height) / 2);
        return;
      }
  fail("no slot " + std::to_string(s) + " on level " + std::to_string(level));
}

static void point_at(int x, int y) {
  mouse_x = lc::mx = x;
  mouse_y = lc::my = y;
}

// A match under way: the player took `mine` fruit from the top of the tree,
// the computer answered from the bottom as it does, and the player has
// selected `selected` more.
static void match_under_way(int lvl, int mine, int selected) {
  using namespace lc;
  reset(lvl);
  for (int s = total - 1; s >= total - mine; s--) arr[s] = 2;
  balls = total - mine;
  xt = choose(lvl, balls);
  for (int s = 0; s < xt; s++) arr[s] = 2;
  balls -= xt;
  computer = balls;
  for (int s = total - mine - 1; s >= total - mine - selected; s--) arr[s] = 1;
  cnt = selected;
}

static void menu() {
  lc::arra = 3;
  point_at(337, 432);  // on Play
  lc::menu_frame();
}

static void level3_selection() {
  match_under_way(3, 2, 2);
  point_at_slot(9);
  lc::match_frame();
}

// The player has just taken their selection: the frame after the double
// click shows the computer's answer over the tree until its move is made.
static void computers_move() {
  using namespace lc;
  reset(2);
  for (int s = total - 1; s >= total - 3; s--) arr[s] = 2;
  balls = player1 = total - 3;
  cnt = 3;
  player = 2;
  point_at(210, 240);  // where the double click was, on no fruit
  match_frame();
}

static void rules_over_match() {
  lc::reset(1);
  point_at(100, 343);  // the Rules area of the match screen, between two lines of the rules
  lc::match_frame();
}

struct scene {
  const char *name;
  void (*draw)();
};
static const scene scenes[] = {
    {"match", level3_selection},
    {"computer", computers_move},
    {"menu", menu},
    {"rules", rules_over_match},
};

// The screen as the player sees it, 24-bit, written as PNG.
static void save_png(const std::string &path) {
  cairo_surface_t *out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, shot->w, shot->h);
  unsigned char *data = cairo_image_surface_get_data(out);
  int stride = cairo_image_surface_get_stride(out);
  cairo_surface_flush(out);
  for (int y = 0; y < shot->h; y++) {
    auto *row = reinterpret_cast<uint32_t *>(data + y * stride);
    for (int x = 0; x < shot->w; x++) {
      int c = getpixel(shot, x, y);
      row[x] = static_cast<uint32_t>(getr16(c)) << 16 | getg16(c) << 8 | getb16(c);
    }
  }
  cairo_surface_mark_dirty(out);
  if (cairo_surface_write_to_png(out, path.c_str()) != CAIRO_STATUS_SUCCESS) fail("cannot write " + path);
  cairo_surface_destroy(out);
}

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_screenshots OUT_DIR PASSWORD\n");
    return 2;
  }
  std::string out = argv[1];
  std::snprintf(lc::archive_password, sizeof lc::archive_password, "%s", argv[2]);
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) fail("cannot start Allegro");
  // Silent, so that the computer's move can play its sound.
  if (install_sound(DIGI_NONE, MIDI_NONE, nullptr) != 0) fail("cannot start Allegro's silent sound");
  set_color_depth(16);
  lc::algif_init();
  shot = create_bitmap(800, 600);
  screen = shot;
  lc::loading();
  lc::open_archive();
  for (const scene &s : scenes) {
    clear_to_color(shot, 0);
    s.draw();
    save_png(out + "/" + s.name + ".png");
  }
  return 0;
}
