// The resource archive's pieces: four full-screen pictures and four sounds,
// in the order the game indexes them.
#include <cairo.h>

#include "art.h"
#include "make.h"
#include "quantize.h"
#include "sounds.h"
#include "writers.h"

namespace {

const int SCREEN_W = 800, SCREEN_H = 600;

void write_screen(const std::string &path, void (*draw)(cairo_t *)) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, SCREEN_W, SCREEN_H);
  cairo_t *cr = cairo_create(s);
  draw(cr);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) fail(path + ": " + cairo_status_to_string(cairo_status(cr)));
  cairo_destroy(cr);
  // Dithered here to what a 16-bit screen holds, so dat's conversion (which
  // just drops the low bits) keeps gradients smooth.
  write_bmp(path, SCREEN_W, SCREEN_H, dither565(s));
  cairo_surface_destroy(s);
}

}  // namespace

const archive_object archive_objects[] = {
    {"GAME_BACKGROUND", "game_background.bmp", draw_match, nullptr},
    {"CLICK", "click.wav", nullptr, click_sound},
    {"PICK", "pick.wav", nullptr, pick_sound},
    {"INFO_SCREEN", "info_screen.bmp", draw_info, nullptr},
    {"INTRO_LOOP", "intro_loop.wav", nullptr, intro_loop_sound},
    {"RULES_SCREEN", "rules_screen.bmp", draw_rules, nullptr},
    {"MENU_BACKGROUND", "menu_background.bmp", draw_menu, nullptr},
    {"INTRO_CUE", "intro_cue.wav", nullptr, intro_cue_sound},
};
const int archive_object_count = 8;

void make_archive_parts(const std::string &work_dir) {
  if (sizeof archive_objects / sizeof archive_objects[0] != (size_t)archive_object_count)
    fail("the archive table is not 8 rows");
  for (const archive_object &p : archive_objects) {
    std::string path = work_dir + "/" + p.file;
    if (p.draw)
      write_screen(path, p.draw);
    else
      write_wav(path, RATE, p.sound());
  }
}
