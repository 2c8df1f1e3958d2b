/* Browser platform: timers. No thread: Allegro's timer queue is brought up
 * to the page's clock whenever the game gives the page a turn, which is the
 * only time the game could see a counter move anyway. The clock stops while
 * the page is hidden or holds the game, so a tab shown again or a start card
 * let go brings no burst of ticks, and no time owed either. */
#include <emscripten.h>
#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "eintern.h"

static double last_ms;
static int timer_on, stops;

/* The longest catch-up after the clock stopped: one frame's worth. The
 * browser tells of a hidden page late, and throttles its timers meanwhile,
 * so the clock alone may still count some of that time. */
#define AFTER_HIDDEN_MS 17.0

/* The one account of time that does not count: the clock stops while the
 * page is hidden or holds the game (Module.alClock.hold, from esystem.c's
 * wait), and a spell that is both counts once. */
EM_JS(double, em_clock, (void), {
   var c = Module['alClock'];
   if (!c) {
      c = Module['alClock'] = { held: false, stoppedAt: -1, stoppedMs: 0, stops: 0 };
      var update = function () {
         var stop = document.hidden || c.held, now = performance.now();
         if (stop && c.stoppedAt < 0) {
            c.stoppedAt = now;
            c.stops++;
         } else if (!stop && c.stoppedAt >= 0) {
            c.stoppedMs += now - c.stoppedAt;
            c.stoppedAt = -1;
         }
      };
      c.hold = function (on) { c.held = on; update(); };
      document.addEventListener('visibilitychange', update);
      update();
   }
   var now = performance.now();
   return now - c.stoppedMs - (c.stoppedAt >= 0 ? now - c.stoppedAt : 0);
});

double _em_clock(void) { return em_clock(); }

EM_JS(int, em_stops, (void), { return Module['alClock'].stops; });

/* Test hook: the timer time delivered so far (ms). */
EM_JS(void, em_ticked, (double ms), { Module['alTimerMs'] = (Module['alTimerMs'] || 0) + ms; });

void _em_timer_catch_up(void)
{
   double now, ticks;
   if (!timer_on)
      return;
   now = _em_clock();
   if (em_stops() != stops) {
      stops = em_stops();
      if (now - last_ms > AFTER_HIDDEN_MS)
         last_ms = now - AFTER_HIDDEN_MS;
   }
   ticks = (now - last_ms) * (TIMERS_PER_SECOND / 1000.0);
   if (ticks >= 1.0) {
      /* Whole ticks only; the remainder waits for the next turn. */
      int whole = ticks > 0x7fffffff ? 0x7fffffff : (int)ticks;
      last_ms += whole * (1000.0 / TIMERS_PER_SECOND);
      _handle_timer_tick(whole);
      em_ticked(whole * (1000.0 / TIMERS_PER_SECOND));
   }
}

static int em_timer_init(void)
{
   last_ms = _em_clock();
   stops = em_stops();
   timer_on = TRUE;
   return 0;
}

static void em_timer_exit(void) { timer_on = FALSE; }

/* rest(): a real sleep of the page, never a busy wait. */
static void em_rest(unsigned int ms, void (*callback)(void))
{
   double end;
   if (!callback) {
      _em_yield((int)ms);
      return;
   }
   end = _em_clock() + ms;
   while (_em_clock() < end) {
      callback();
      _em_yield(0);
   }
}

TIMER_DRIVER timer_em = {
   .id = TIMER_EM,
   .name = empty_string,
   .desc = empty_string,
   .ascii_name = "Browser timer",
   .init = em_timer_init,
   .exit = em_timer_exit,
   .rest = em_rest,
};
