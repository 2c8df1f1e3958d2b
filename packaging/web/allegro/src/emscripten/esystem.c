/* Browser platform: the system driver and the one place the game gives the
 * page a turn. While the page is hidden the game waits: no frames are drawn,
 * no time passes for its timers and the sound is suspended. While the game
 * says it waits on the player alone, it sleeps until the player does
 * something: a page left alone costs nothing. */
#include <stdio.h>
#include <sys/stat.h>
#include <emscripten.h>
#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "eintern.h"

int _em_turns;

/* The page counts what the game could answer (Module.alInput: the pointer,
 * the keys, and what may change them or what the game shows: focus,
 * visibility, a new size, a gamepad shown or gone) and wakes a sleeping game
 * with each at once. A hold the page puts on the game (Module.holdTurns)
 * wakes it too, so that the hold takes at once, as it would for a game
 * awake. Test hooks: Module.alAsleep while asleep, Module.alSleeps the
 * sleeps begun. */
EM_JS(void, em_sleep_setup, (void), {
   var wake = null, hold = Module['holdTurns'];
   Module['alInputs'] = 0;
   Module['alSleeps'] = 0;
   Module['alAsleep'] = false;
   function rouse() {
      if (wake) { var w = wake; wake = null; w(); }
   }
   Module['alInput'] = function () { Module['alInputs']++; rouse(); };
   Module['alSleep'] = function () {
      Module['alSleeps']++;
      Module['alAsleep'] = true;
      return new Promise(function (resolve) { wake = resolve; }).then(function () { Module['alAsleep'] = false; });
   };
   Object.defineProperty(Module, 'holdTurns', {
      configurable: true,
      get: function () { return hold; },
      set: function (v) { hold = v; if (v) rouse(); },
   });
   ['focus', 'blur', 'resize', 'gamepadconnected', 'gamepaddisconnected'].forEach(function (t) {
      window.addEventListener(t, function () { Module['alInput'](); });
   });
   document.addEventListener('visibilitychange', function () { Module['alInput'](); });
});

EM_JS(void, em_input, (void), { if (Module['alInput']) Module['alInput'](); });
EM_JS(int, em_inputs, (void), { return Module['alInputs'] || 0; });
EM_JS(int, em_player_waits, (void), { return Module['waitingOnPlayer'] ? 1 : 0; });

void _em_input(void) { em_input(); }

/* ms < 0: until the next animation frame; else ms milliseconds. Then, when
 * asked to sleep (quiet: the count of inputs seen when the game found
 * nothing to do but wait) and no input came meanwhile, until the next one.
 * Then, while the page holds the game (Module.holdTurns, a promise: a start
 * card over the game while it loads) or is hidden, until it lets go. */
EM_ASYNC_JS(void, em_wait, (double ms, int quiet), {
   await new Promise(function (resolve) {
      if (ms < 0) requestAnimationFrame(function () { resolve(); });
      else setTimeout(resolve, ms);
   });
   if (quiet >= 0 && Module['alInputs'] === quiet) await Module['alSleep']();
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

/* Whether the game may sleep through this turn: it says it waits on the
 * player alone (Module.waitingOnPlayer), and it said so at its last turn
 * too, since which no input came and no frame was shown (so the frame on the
 * canvas is the one the game's state draws: a frame changes the state after
 * showing the last one, and the next shows that); and nothing the game
 * answers arrives without an event: no input held back for a later turn,
 * no gamepad shown (a pad is polled), no voice playing. A timed pause taken
 * while not waiting on the player (a click still to be decided, the
 * computer's move) starts the count again. Returns the count of inputs to
 * sleep on, or -1. */
static int may_sleep(int ms)
{
   static int quiet_inputs = -1, quiet_frames = -1;
   int inputs, sleep = FALSE;
   if (!em_player_waits()) {
      if (ms >= 0)
         quiet_inputs = -1;
      return -1;
   }
   inputs = em_inputs();
   sleep = inputs == quiet_inputs && _em_frames == quiet_frames && !_em_mouse_held_back() &&
           !_em_keys_held_back() && !_em_pad_shown() && !_em_sound_playing();
   quiet_inputs = inputs;
   quiet_frames = _em_frames;
   return sleep ? inputs : -1;
}

/* Shows the screen if it changed, then lets the page run: until the next
 * animation frame (ms < 0) or until ms milliseconds after the call, and on
 * until the next input when the game may sleep; then timers and held-back
 * input catch up. */
void _em_yield(int ms)
{
   double end = _em_clock() + ms;
   int quiet;
   _em_present();
   quiet = may_sleep(ms);
   em_turn_begins();
   if (ms < 0) {
      em_wait(-1, quiet);
   }
   else {
      double left = end - _em_clock();
      em_wait(left > 0 ? left : 0, quiet);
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
   em_sleep_setup();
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
