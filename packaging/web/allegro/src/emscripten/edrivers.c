/* Browser platform: the driver lists. */
#include "allegro.h"

/* Allegro tries the TRUE entries in order when autodetecting; FALSE leaves SYSTEM_NONE to programs
   that ask for it by id. The zero entry ends the scan. */
_DRIVER_INFO _system_driver_list[] = {
   { SYSTEM_EM,   &system_em,   TRUE  },
   { SYSTEM_NONE, &system_none, FALSE },
   { 0, NULL, 0 }
};
_DRIVER_INFO _keyboard_driver_list[] = { { KEYBOARD_EM, &keyboard_em, TRUE }, { 0, NULL, 0 } };
_DRIVER_INFO _timer_driver_list[]    = { { TIMER_EM,    &timer_em,    TRUE }, { 0, NULL, 0 } };
_DRIVER_INFO _mouse_driver_list[]    = { { MOUSE_EM,    &mouse_em,    TRUE }, { 0, NULL, 0 } };
_DRIVER_INFO _gfx_driver_list[]      = { { GFX_EM,      &gfx_em,      TRUE }, { 0, NULL, 0 } };
_DRIVER_INFO _digi_driver_list[]     = { { DIGI_EM,     &digi_em,     TRUE }, { 0, NULL, 0 } };

/* DIGMID plays MIDI notes as digital samples, so music needs a working digi_em and shares its
   mixer voices. */
BEGIN_MIDI_DRIVER_LIST
MIDI_DRIVER_DIGMID
END_MIDI_DRIVER_LIST

BEGIN_JOYSTICK_DRIVER_LIST
   { JOYSTICK_EM, &joystick_em, TRUE },
END_JOYSTICK_DRIVER_LIST
