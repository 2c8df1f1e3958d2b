/* Preloaded into the game (LD_PRELOAD) by bench/web_timing.py, to measure
 * what the native idle match would take if the game copied its full-window
 * pictures, drawn at their own size and without a transparent pixel, with
 * blit instead of stretch_sprite (Debian's stretcher tests every pixel for
 * the mask colour, and so does draw_sprite; a blit copies rows). Only a
 * stretch_sprite at the picture's own size is copied, the same pixels for
 * a picture with no mask colour; any other is Debian's. A measurement only:
 * the game ships without it. */
#define _GNU_SOURCE
#include <allegro.h>
#include <dlfcn.h>

void stretch_sprite(BITMAP *dst, BITMAP *src, int x, int y, int w, int h)
{
   static void (*real)(BITMAP *, BITMAP *, int, int, int, int);
   if (w == src->w && h == src->h && w == dst->w && h == dst->h && bitmap_color_depth(dst) == bitmap_color_depth(src) &&
       is_memory_bitmap(src)) {
      blit(src, dst, 0, 0, x, y, w, h);
      return;
   }
   if (!real)
      real = (void (*)(BITMAP *, BITMAP *, int, int, int, int))dlsym(RTLD_NEXT, "stretch_sprite");
   real(dst, src, x, y, w, h);
}
