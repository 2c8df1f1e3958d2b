/* Browser platform: a gamepad, from the page's Gamepad API. The first pad
 * the browser reports is joystick 0 whenever there is one (a browser shows
 * a pad to the page only once one of its buttons is pressed): stick 0 is its
 * left stick, stick 1 its D-pad (the standard mapping's buttons 12 to 15),
 * and its buttons keep their numbers (0 A, 1 B, 9 Start, ...). */
#include <emscripten.h>
#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "eintern.h"

#define BUTTONS 17

/* The first pad's left stick (-127..127) and buttons (0 or 1); 0 when the
 * browser reports no pad. */
EM_JS(int, em_pad_read, (int *axes, int *buttons, int count), {
   var pads = navigator.getGamepads ? navigator.getGamepads() : [], p = null, i;
   for (i = 0; i < pads.length && !p; i++)
      if (pads[i] && pads[i].connected !== false) p = pads[i];
   if (!p) return 0;
   for (i = 0; i < 2; i++) HEAP32[(axes >> 2) + i] = Math.round(Math.max(-1, Math.min(1, p.axes[i] || 0)) * 127);
   for (i = 0; i < count; i++) {
      var b = p.buttons[i];
      HEAP32[(buttons >> 2) + i] = b && (b.pressed || b.value > 0.5) ? 1 : 0;
   }
   return 1;
});

/* Whether the browser shows the page a pad: its buttons send no events, so
 * a game with one must keep polling it. */
EM_JS(int, em_pad_any, (void), {
   var pads = navigator.getGamepads ? navigator.getGamepads() : [];
   for (var i = 0; i < pads.length; i++)
      if (pads[i] && pads[i].connected !== false) return 1;
   return 0;
});

int _em_pad_shown(void) { return em_pad_any(); }

static void set_axis(JOYSTICK_AXIS_INFO *a, int pos)
{
   a->pos = pos;
   a->d1 = pos < -64;   /* past half way, as a stick is meant */
   a->d2 = pos > 64;
}

static int em_joy_poll(void)
{
   int axes[2] = { 0, 0 }, b[BUTTONS] = { 0 };
   int i;
   em_pad_read(axes, b, BUTTONS);
   set_axis(&joy[0].stick[0].axis[0], axes[0]);
   set_axis(&joy[0].stick[0].axis[1], axes[1]);
   set_axis(&joy[0].stick[1].axis[0], b[14] ? -128 : b[15] ? 128 : 0);
   set_axis(&joy[0].stick[1].axis[1], b[12] ? -128 : b[13] ? 128 : 0);
   for (i = 0; i < BUTTONS; i++)
      joy[0].button[i].b = b[i];
   return 0;
}

static int em_joy_init(void)
{
   static const char *const names[BUTTONS] = {
      "A", "B", "X", "Y", "LB", "RB", "LT", "RT", "Back", "Start", "LS", "RS", "Up", "Down", "Left", "Right", "Home"
   };
   int i;
   num_joysticks = 1;
   joy[0].flags = JOYFLAG_ANALOGUE | JOYFLAG_SIGNED;
   joy[0].num_sticks = 2;
   joy[0].stick[0].flags = JOYFLAG_ANALOGUE | JOYFLAG_SIGNED;
   joy[0].stick[0].num_axis = 2;
   joy[0].stick[0].name = "Left stick";
   joy[0].stick[1].flags = JOYFLAG_DIGITAL | JOYFLAG_SIGNED;
   joy[0].stick[1].num_axis = 2;
   joy[0].stick[1].name = "D-pad";
   for (i = 0; i < 2; i++) {
      joy[0].stick[i].axis[0].name = "X";
      joy[0].stick[i].axis[1].name = "Y";
   }
   joy[0].num_buttons = BUTTONS;
   for (i = 0; i < BUTTONS; i++)
      joy[0].button[i].name = names[i];
   return em_joy_poll();
}

static void em_joy_exit(void) { }

JOYSTICK_DRIVER joystick_em = {
   .id = JOYSTICK_EM,
   .name = empty_string,
   .desc = empty_string,
   .ascii_name = "Browser gamepad",
   .init = em_joy_init,
   .exit = em_joy_exit,
   .poll = em_joy_poll,
};
