/*         ______   ___    ___
 *        /\  _  \ /\_ \  /\_ \
 *        \ \ \L\ \\//\ \ \//\ \      __     __   _ __   ___
 *         \ \  __ \ \ \ \  \ \ \   /'__`\ /'_ `\/\`'__\/ __`\
 *          \ \ \/\ \ \_\ \_ \_\ \_/\  __//\ \L\ \ \ \//\ \L\ \
 *           \ \_\ \_\/\____\/\____\ \____\ \____ \ \_\\ \____/
 *            \/_/\/_/\/____/\/____/\/____/\/___L\ \/_/ \/___/
 *                                           /\____/
 *                                           \_/__/
 *
 *      Windows mouse: when each button change read from DirectInput is
 *      applied.
 *
 *      Programs poll mouse_b, most once a frame. A button that went down
 *      and up between two looks never shows: a touchpad's tap, or a click
 *      read late (a busy machine, or Wine, where input crosses threads)
 *      with its release in the same read. So each state of a button shows
 *      for as long as it lasted, at least MOUSE_HOLD_MIN and, however late
 *      it was read, at most MOUSE_HOLD_MAX ms: the button's next change
 *      waits until then. The gaps of a double click stay as they were, up
 *      to the limits. Only button changes wait: the arrow moves at once.
 *      A button holds back MOUSE_HOLD_QUEUE changes at most; beyond that
 *      the latest two waiting cancel out, so the button always ends as the
 *      mouse left it: no release is lost.
 *
 *      See readme.txt for copyright information.
 */

#include "wmhold.h"



/* hold_for:
 *  How long a button's last applied state shows before the change e.
 */
static int hold_for(const MOUSE_HOLD_BUTTON *b, const MOUSE_HOLD_EVENT *e)
{
   int lasted = (int)(e->time - b->happened_at);

   if (lasted < MOUSE_HOLD_MIN)
      return MOUSE_HOLD_MIN;
   if (lasted > MOUSE_HOLD_MAX)
      return MOUSE_HOLD_MAX;
   return lasted;
}



/* due_in:
 *  Milliseconds from now until the change e of button b may be applied.
 */
static int due_in(const MOUSE_HOLD_BUTTON *b, const MOUSE_HOLD_EVENT *e, unsigned int now)
{
   int shown = (int)(now - b->applied_at);

   /* shown < 0: the last change was over 24 days ago */
   if (!b->changed || (shown < 0) || (shown >= hold_for(b, e)))
      return 0;
   return hold_for(b, e) - shown;
}



static void applied(MOUSE_HOLD_BUTTON *b, const MOUSE_HOLD_EVENT *e, unsigned int now)
{
   b->changed = 1;
   b->applied_at = now;
   b->happened_at = e->time;
}



/* hold_back:
 *  Queues the change e behind those button b holds already.
 */
static void hold_back(MOUSE_HOLD_BUTTON *b, const MOUSE_HOLD_EVENT *e)
{
   if (b->count < MOUSE_HOLD_QUEUE) {
      b->held[b->count++] = *e;
   }
   else if (!b->held[b->count - 1].down != !e->down) {
      /* full: this change undoes the last one held, and both go */
      b->count--;
   }
   /* else it repeats the last one held: nothing changes */
}



int _win_mouse_hold(MOUSE_HOLD *hold, const MOUSE_HOLD_EVENT *read, int n, unsigned int now,
                    MOUSE_HOLD_EVENT *apply)
{
   int count = 0, i, j;

   /* held changes that are due: at most one a button, since the next
    * waits at least MOUSE_HOLD_MIN after it */
   for (i = 0; i < MOUSE_HOLD_BUTTONS; i++) {
      MOUSE_HOLD_BUTTON *b = &hold->button[i];

      if ((b->count > 0) && (due_in(b, &b->held[0], now) == 0)) {
         apply[count++] = b->held[0];
         applied(b, &b->held[0], now);
         for (j = 1; j < b->count; j++)
            b->held[j - 1] = b->held[j];
         b->count--;
      }
   }

   for (i = 0; i < n; i++) {
      const MOUSE_HOLD_EVENT *e = &read[i];
      MOUSE_HOLD_BUTTON *b;

      if ((e->button < 0) || (e->button >= MOUSE_HOLD_BUTTONS)) {
         apply[count++] = *e;
         continue;
      }

      b = &hold->button[e->button];
      if ((b->count == 0) && (due_in(b, e, now) == 0)) {
         apply[count++] = *e;
         applied(b, e, now);
      }
      else {
         hold_back(b, e);
      }
   }

   return count;
}



int _win_mouse_hold_wait(const MOUSE_HOLD *hold, unsigned int now)
{
   int wait = -1, i;

   for (i = 0; i < MOUSE_HOLD_BUTTONS; i++) {
      const MOUSE_HOLD_BUTTON *b = &hold->button[i];

      if (b->count > 0) {
         int in = due_in(b, &b->held[0], now);
         if ((wait < 0) || (in < wait))
            wait = in;
      }
   }

   return wait;
}
