/* Browser platform: the screen is a 16-bit memory bitmap; when the page gets
 * a turn, a screen that changed is converted to RGBA and put on the canvas.
 *
 * What changed is found by comparing the screen with a copy of what was last
 * shown, so every way of drawing reaches the canvas (direct line access too).
 *
 * When to give the page a turn: a game written for Allegro 4 draws a frame
 * onto the screen and often loops straight on (no rest()). The screen is a
 * "video" bitmap, so every drawing routine goes through its bank switchers,
 * as Allegro's X11 screen does: write_bank opens a drawing, unwrite_bank
 * closes it. A drawing that starts while an earlier one has not been shown
 * first waits for the next animation frame. A loop that calls rest() each
 * frame keeps its own pace. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <emscripten.h>
#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "eintern.h"

static BITMAP *em_screen;
static unsigned char *screen_mem, *shown;   /* the screen, and what the canvas shows */
static uint32_t *rgba;                      /* canvas pixels, R G B A bytes */
static uint32_t *lut565;
static int drawing, frame_owed;
int _em_frames;

EM_JS(void, em_canvas_setup, (int w, int h), {
   var c = Module['canvas'];
   c.width = w;
   c.height = h;
   Module['ctx2d'] = c.getContext('2d', { alpha: false });
});

EM_JS(void, em_canvas_put, (const void *px, int w, int h), {
   var img = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, px, w * h * 4), w, h);
   Module['ctx2d'].putImageData(img, 0, 0);
   Module['framesShown'] = (Module['framesShown'] || 0) + 1;
   if (Module['onFrameShown']) Module['onFrameShown']();
});

/* Puts the screen on the canvas if it differs from what is there. */
void _em_present(void)
{
   int x, y, w, h, first = -1, last = -1;
   frame_owed = FALSE;
   if (!em_screen)
      return;
   w = em_screen->w;
   h = em_screen->h;
   for (y = 0; y < h; y++) {
      if (memcmp(em_screen->line[y], shown + (size_t)y * w * 2, (size_t)w * 2) != 0) {
         if (first < 0)
            first = y;
         last = y;
      }
   }
   if (first < 0)
      return;
   for (y = first; y <= last; y++) {
      const uint16_t *src = (const uint16_t *)em_screen->line[y];
      uint32_t *dst = rgba + (size_t)y * w;
      memcpy(shown + (size_t)y * w * 2, src, (size_t)w * 2);
      for (x = 0; x < w; x++)
         dst[x] = lut565[src[x]];
   }
   em_canvas_put(rgba, w, h);
   _em_frames++;
}

static uintptr_t em_write_line(BITMAP *bmp, int line)
{
   if (!drawing) {
      if (frame_owed)
         _em_yield(-1);
      drawing = TRUE;
   }
   return (uintptr_t)bmp->line[line];
}

static void em_unwrite_line(BITMAP *bmp)
{
   (void)bmp;
   if (drawing) {
      drawing = FALSE;
      frame_owed = TRUE;
   }
}

static BITMAP *em_gfx_init(int w, int h, int v_w, int v_h, int color_depth)
{
   int i;
   if (color_depth != 16) {
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Unsupported color depth"));
      return NULL;
   }
   if (v_w < w) v_w = w;
   if (v_h < h) v_h = h;
   if (v_w != w || v_h != h) {
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Virtual screens are not supported"));
      return NULL;
   }
   screen_mem = calloc((size_t)w * h, 2);
   shown = malloc((size_t)w * h * 2);
   rgba = calloc((size_t)w * h, 4);
   lut565 = malloc(65536 * sizeof *lut565);
   if (!screen_mem || !shown || !rgba || !lut565) {
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Not enough memory"));
      return NULL;
   }
   /* Differs from the black screen everywhere: the first turn shows it whole. */
   memset(shown, 0xff, (size_t)w * h * 2);
   /* 5-6-5 to 8-8-8 as Allegro's own colour conversion does it for the X11
    * port on a 24-bit display (src/misc/colconv.c), so the canvas shows the
    * desktop's picture to the pixel. */
   for (i = 0; i < 65536; i++) {
      int r = (i >> 11) & 31, g = (i >> 5) & 63, b = i & 31;
      int hi = (g >> 3) << 5, lo = (g & 7) << 2;
      if (hi >= 68) hi++;
      if (hi >= 160) hi++;
      if (lo == 0x1c) lo++;
      lut565[i] = (uint32_t)_rgb_scale_5[r] | ((uint32_t)(hi + lo) << 8) |
                  ((uint32_t)_rgb_scale_5[b] << 16) | 0xff000000u;
   }
   gfx_em.w = w;
   gfx_em.h = h;
   gfx_em.vid_mem = w * h * 2;
   em_screen = _make_bitmap(w, h, (uintptr_t)screen_mem, &gfx_em, color_depth, w * 2);
   if (!em_screen)
      return NULL;
   /* 5-6-5, as every other 16-bit Allegro driver defaults to. */
   _rgb_r_shift_16 = 11; _rgb_g_shift_16 = 5; _rgb_b_shift_16 = 0;
   em_screen->write_bank = em_write_line;
   _screen_vtable.unwrite_bank = em_unwrite_line;
   drawing = frame_owed = FALSE;
   em_canvas_setup(w, h);
   return em_screen;
}

static void em_gfx_exit(BITMAP *b)
{
   (void)b;
   em_screen = NULL;
   free(screen_mem); screen_mem = NULL;
   free(shown); shown = NULL;
   free(rgba); rgba = NULL;
   free(lut565); lut565 = NULL;
}

static void em_vsync(void) { _em_yield(-1); }

GFX_DRIVER gfx_em = {
   .id = GFX_EM,
   .name = empty_string,
   .desc = empty_string,
   .ascii_name = "Browser canvas",
   .init = em_gfx_init,
   .exit = em_gfx_exit,
   .vsync = em_vsync,
   .linear = TRUE,
   .windowed = TRUE,
};
