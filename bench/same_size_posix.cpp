#include <allegro.h>

#include "same_size.h"

namespace bench {
bool same_size_shortcut = false;
}

extern "C" {

void __real_stretch_sprite(BITMAP *dst, BITMAP *src, int x, int y, int w, int h);

// The test of the browser's cstretch.c, word for word.
void __wrap_stretch_sprite(BITMAP *dst, BITMAP *src, int x, int y, int w, int h) {
  if (bench::same_size_shortcut && w == src->w && h == src->h &&
      bitmap_color_depth(dst) == bitmap_color_depth(src) && is_memory_bitmap(src)) {
    draw_sprite(dst, src, x, y);
    return;
  }
  __real_stretch_sprite(dst, src, x, y, w, h);
}

}  // extern "C"
