// The sound on or off (M, everywhere; the page's button in the browser),
// kept in "images/sound.txt" beside the progress file: "off" turns it off;
// a missing or damaged file means on. Every sound still starts as it
// always does, at no volume: the game's timing and order stay the same.
#include <allegro.h>

#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "speech/speech.h"
#include "files/files.h"

namespace lc {

bool muted_now = false;

static const char sound_path[] = "images/sound.txt";

static void apply() { set_volume(muted_now ? 0 : 255, -1); }

void read_sound() {
  remove_leftovers(sound_path);
  char text[8] = {};
  if (FILE *f = std::fopen(sound_path, "r")) {
    size_t n = std::fread(text, 1, sizeof text - 1, f);
    text[n] = 0;
    std::fclose(f);
  }
  size_t n = std::strlen(text);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ')) text[--n] = 0;
  muted_now = std::strcmp(text, "off") == 0;
  apply();
}

void toggle_mute() {
  muted_now = !muted_now;
  apply();
  replace_file(sound_path, muted_now ? "off" : "on");
  say(muted_now ? "Sound off." : "Sound on.");
}

void mute_keys(int presses) {
  for (int i = 0; i < presses; i++) toggle_mute();
}

// The mark in the window's top right corner, over whatever the screen shows.
void draw_muted(BITMAP *bmp) {
  if (muted_now) draw_sprite(bmp, muted, 762, 6);
}

}  // namespace lc
