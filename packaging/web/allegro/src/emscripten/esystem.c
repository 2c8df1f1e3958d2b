/* Browser platform: the system driver and the one place the game gives the
 * page a turn. While the page is hidden the game waits: no frames are drawn,
 * no time passes for its timers and the sound is suspended. */
#include <stdio.h>
#include <sys/stat.h>
#include <emscripten.h>
#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "eintern.h"

int _em_turns;

/* ms < 0: until the next animation frame; else ms milliseconds. Then, while
 * the page holds the game (Module.holdTurns, a promise: a start card over
 * the game while it loads) or is hidden, until it lets go. */
EM_ASYNC_JS(void, em_wait, (double ms), {
   await new Promise(function (resolve) {
      if (ms < 0) requestAnimationFrame(function () { resolve(); });
      else setTimeout(resolve, ms);
   });
   if (Module['holdTurns']) {
      /* Time held does not count for the game's timers; the clock keeps
       * that account, so time both held and hidden counts once. */
      var c = Module['alClock'];
      if (c) c.hold(true);
      while (Module['holdTurns']) await Module['holdTurns'];
      if (c) c.hold(false);
   }
   while (document.hidden) {
      await new Promise(function (resolve) {
         document.addEventListener('visibilitychange', function () { resolve(); }, { once: true });
      });
   }
});

/* Test hook: when the page sets Module.turnWork to an array, the time the
 * game worked between two turns (ms), showing the screen included, is
 * appended to it at each turn. */
EM_JS(void, em_turn_begins, (void), {
   var log = Module['turnWork'];
   if (log && Module['turnEnded'] !== undefined) log.push(performance.now() - Module['turnEnded']);
});

EM_JS(void, em_turn_ends, (void), { Module['turnEnded'] = performance.now(); });

EM_JS(void, em_set_title, (const char *title), { document.title = UTF8ToString(title); });

/* Shows the screen if it changed, then lets the page run: until the next
 * animation frame (ms < 0) or until ms milliseconds after the call; then
 * timers and held-back input catch up. */
void _em_yield(int ms)
{
   double end = _em_clock() + ms;
   _em_present();
   em_turn_begins();
   if (ms < 0) {
      em_wait(-1);
   }
   else {
      double left = end - _em_clock();
      em_wait(left > 0 ? left : 0);
   }
   _em_timer_catch_up();
   _em_mouse_turn();
   _em_key_turn();
   _em_turns++;
   em_turn_ends();
}

static int em_sys_init(void)
{
   os_type = OSTYPE_UNKNOWN;
   /* Emscripten starts its emulated umask at 0777, so a program that derives
    * a new file's mode from the umask (as fopen's 0666 & ~umask) makes files
    * nobody may open again. 022 is what a desktop gives. */
   umask(022);
   return 0;
}

static void em_sys_exit(void) { }

static void em_get_executable_name(char *output, int size)
{
   ustrzcpy(output, size, "/game");
}

static void em_set_window_title(AL_CONST char *name)
{
   char tmp[512];
   em_set_title(uconvert(name, U_CURRENT, tmp, U_UTF8, sizeof tmp));
}

/* A page has no close button of its own: the callback is never called. */
static int em_set_close_button_callback(void (*proc)(void))
{
   (void)proc;
   return 0;
}

static void em_message(AL_CONST char *msg)
{
   char tmp[1024];
   fprintf(stderr, "%s\n", uconvert(msg, U_CURRENT, tmp, U_UTF8, sizeof tmp));
}

static int em_desktop_color_depth(void) { return 32; }

static int em_get_desktop_resolution(int *w, int *h)
{
   *w = 800;
   *h = 600;
   return 0;
}

static void em_get_gfx_safe_mode(int *driver, struct GFX_MODE *mode)
{
   *driver = GFX_EM;
   mode->width = 800;
   mode->height = 600;
   mode->bpp = 16;
}

static void em_yield_timeslice(void) { _em_yield(0); }

SYSTEM_DRIVER system_em = {
   .id = SYSTEM_EM,
   .name = empty_string,
   .desc = empty_string,
   .ascii_name = "Browser",
   .init = em_sys_init,
   .exit = em_sys_exit,
   .get_executable_name = em_get_executable_name,
   .set_window_title = em_set_window_title,
   .set_close_button_callback = em_set_close_button_callback,
   .message = em_message,
   .desktop_color_depth = em_desktop_color_depth,
   .get_desktop_resolution = em_get_desktop_resolution,
   .get_gfx_safe_mode = em_get_gfx_safe_mode,
   .yield_timeslice = em_yield_timeslice,
};
