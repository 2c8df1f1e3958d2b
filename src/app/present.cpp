// Shows a finished frame. A frame like the one the screen already shows is
// not sent again: waiting on the player, the match draws the same picture a
// hundred times a second, and the display (X, Windows, the page) has
// nothing new to copy.
#include <allegro.h>

#include <cstring>

#include "app/app.h"

namespace lc {

static BITMAP *shown = nullptr;  // what the last frame sent put on the screen
static bool stale = true;        // something else has drawn on the screen since

static bool same(BITMAP *a, BITMAP *b) {
  if (a->w != b->w || a->h != b->h || bitmap_color_depth(a) != bitmap_color_depth(b)) return false;
  const size_t row = static_cast<size_t>(a->w) * ((bitmap_color_depth(a) + 7) / 8);
  for (int y = 0; y < a->h; y++)
    if (std::memcmp(a->line[y], b->line[y], row) != 0) return false;
  return true;
}

bool present(BITMAP *frame) {
  if (!stale && shown && same(frame, shown)) return false;
  draw_sprite(screen, frame, 0, 0);
  if (!shown || shown->w != frame->w || shown->h != frame->h ||
      bitmap_color_depth(shown) != bitmap_color_depth(frame)) {
    if (shown) destroy_bitmap(shown);
    shown = create_bitmap_ex(bitmap_color_depth(frame), frame->w, frame->h);
  }
  // Without one, every frame is simply sent.
  if (shown) blit(frame, shown, 0, 0, 0, 0, frame->w, frame->h);
  stale = !shown;
  return true;
}

void screen_drawn() { stale = true; }

}  // namespace lc
