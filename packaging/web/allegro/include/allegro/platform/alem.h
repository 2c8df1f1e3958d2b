/* Browser platform: driver IDs and the test/integration hooks. */
#ifndef ALEM_H
#define ALEM_H

#ifndef ALLEGRO_EMSCRIPTEN
   #error bad include
#endif

#define SYSTEM_EM   AL_ID('E','M','S','Y')
#define TIMER_EM    AL_ID('E','M','T','I')
#define KEYBOARD_EM AL_ID('E','M','K','B')
#define MOUSE_EM    AL_ID('E','M','M','O')
#define GFX_EM      AL_ID('E','M','G','F')
#define DIGI_EM     AL_ID('E','M','D','I')
#define JOYSTICK_EM AL_ID('E','M','J','O')

AL_VAR(SYSTEM_DRIVER, system_em);
AL_VAR(TIMER_DRIVER, timer_em);
AL_VAR(KEYBOARD_DRIVER, keyboard_em);
AL_VAR(MOUSE_DRIVER, mouse_em);
AL_VAR(GFX_DRIVER, gfx_em);
AL_VAR(DIGI_DRIVER, digi_em);
AL_VAR(JOYSTICK_DRIVER, joystick_em);

/* Gives the page a turn: shows the screen if it changed, then waits until
 * the next animation frame (ms < 0) or ms milliseconds, and while the page is
 * hidden; then timers and input catch up. rest() and vsync() call it. */
AL_FUNC(void, _em_yield, (int ms));

#endif
