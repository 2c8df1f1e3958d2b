/* Browser platform: the mouse, fed from the page's pointer events, so that a
 * finger or a pen moves and presses it too (a tap is a click). Positions are
 * in screen pixels whatever size and place CSS gives the canvas (the page
 * calls Module.alCanvasMoved() whenever it lays the canvas out); a release
 * anywhere on the page counts, so a button never sticks down. */
#include <string.h>
#include <emscripten.h>
#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "eintern.h"

static int min_x, min_y, max_x = 799, max_y = 599;

/* The game reads the buttons once a frame, so what it sees of them changes
 * at most once a turn: a change made in the turn of the one before it (a
 * press and release shorter than a turn, or the release and the next press
 * of a double click while a slow page's turn lasts) waits for the next
 * turn, in order. */
#define PENDING_MAX 16
static int pending[PENDING_MAX], pending_n;
static int changed_turn = -1;     /* the turn in which mouse_b last changed */

EM_JS(void, em_mouse_listen, (void), {
   var c = Module['canvas'];
   /* The buttons down, Allegro's bits (PointerEvent.buttons has the same:
    * 1 left, 2 right, 4 middle). Taken whole from every event: a press or
    * release while another button is down comes as a pointermove. Only a
    * press that began on the canvas counts. */
   var buttons = 0;
   /* The canvas's place on the page, read again only once it may have
    * moved: reading it at each event forces a layout. The page moves it
    * without the window changing size (a pixel density, a touch screen, a
    * line of its own): whatever lays the page out calls
    * Module.alCanvasMoved() each time. A scroll moves it too. */
   var rect = null, last = null;
   /* A pointer held still while the picture moves under it is over another
    * pixel: say so, as not every browser sends a move then (Firefox may
    * even take a move before the layout it follows). */
   function forget() { rect = null; if (last) send(last); }
   Module['alCanvasMoved'] = forget;
   window.addEventListener('scroll', forget, true);
   function send(e) {
      last = { clientX: e.clientX, clientY: e.clientY };
      var r = rect || (rect = c.getBoundingClientRect());
      var x = Math.floor((e.clientX - r.left) * c.width / r.width);
      var y = Math.floor((e.clientY - r.top) * c.height / r.height);
      Module['_em_al_mouse_event'](x, y, buttons);
   }
   c.style.touchAction = 'none';
   c.addEventListener('pointerdown', function (e) {
      if (!e.isPrimary) return;
      if (e.pointerType !== 'mouse') send(e);     /* a finger has no hover: be there first */
      held = e.buttons & 7 || [1, 4, 2][e.button] || 0;   /* a browser without buttons */
      buttons = held;
      send(e);
      try { c.setPointerCapture(e.pointerId); } catch (err) { }
      e.preventDefault();
   });
   /* Every button down at the page's last pointer event, the game's or
    * not: a button pressed while another is down comes as a pointermove.
    * Pressed over the picture, or with one of the game's down, it is the
    * game's, even while one pressed beside the picture is still down
    * (WebKit's WebDriver keeps that one down); that one never is. */
   var held = 0;
   function change(e) {
      if (!e.isPrimary) return;
      var down = e.type === 'pointercancel' ? 0 : e.buttons & 7;
      if (down & ~held && (buttons || e.target === c)) buttons |= down & ~held;
      buttons &= down;
      held = down;
      send(e);
   }
   ['pointerup', 'pointercancel', 'pointermove'].forEach(function (t) { window.addEventListener(t, change); });
   window.addEventListener('pointerdown', function (e) { if (e.isPrimary && e.target !== c) held = e.buttons & 7; });
   c.addEventListener('contextmenu', function (e) { e.preventDefault(); });
   window.addEventListener('blur', function () { buttons = 0; Module['_em_al_mouse_event'](-1, -1, 0); });
});

static void show_buttons(int buttons)
{
   _mouse_b = buttons;
   changed_turn = _em_turns;
}

EMSCRIPTEN_KEEPALIVE void em_al_mouse_event(int x, int y, int pressed)
{
   int last = pending_n ? pending[pending_n - 1] : _mouse_b;
   if (x >= 0 || y >= 0) {
      _mouse_x = MID(min_x, x, max_x);
      _mouse_y = MID(min_y, y, max_y);
   }
   if (pressed != last) {
      if (!pending_n && changed_turn != _em_turns)
         show_buttons(pressed);
      else if (pending_n < PENDING_MAX)
         pending[pending_n++] = pressed;
      else
         pending[pending_n - 1] = pressed;   /* too many in one turn: the latest stands */
   }
   _handle_mouse_input();
   _em_input();
}

int _em_mouse_held_back(void) { return pending_n > 0; }

void _em_mouse_turn(void)
{
   if (pending_n && changed_turn < _em_turns) {
      show_buttons(pending[0]);
      memmove(pending, pending + 1, --pending_n * sizeof pending[0]);
      _handle_mouse_input();
   }
}

static int em_mouse_init(void)
{
   static int listening;
   if (!listening) {
      em_mouse_listen();
      listening = TRUE;
   }
   return 3;
}

static void em_mouse_exit(void) { }

static void em_mouse_position(int x, int y)
{
   _mouse_x = x;
   _mouse_y = y;
   _handle_mouse_input();
}

static void em_mouse_set_range(int x1, int y1, int x2, int y2)
{
   min_x = x1; min_y = y1; max_x = x2; max_y = y2;
}

static void em_mouse_get_mickeys(int *mx, int *my) { *mx = *my = 0; }

MOUSE_DRIVER mouse_em = {
   .id = MOUSE_EM,
   .name = empty_string,
   .desc = empty_string,
   .ascii_name = "Browser mouse",
   .init = em_mouse_init,
   .exit = em_mouse_exit,
   .position = em_mouse_position,
   .set_range = em_mouse_set_range,
   .get_mickeys = em_mouse_get_mickeys,
};
