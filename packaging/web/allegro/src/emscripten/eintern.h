/* Browser platform: what its drivers share. */
#ifndef EINTERN_H
#define EINTERN_H

/* Completed turns the game has given the page. A key pressed and released
 * within one turn is released only after the next, and the mouse's buttons
 * change at most once a turn, so that a game which samples key[] and
 * mouse_b once per frame sees every press and release. */
extern int _em_turns;

extern int _em_frames;            /* egfx.c: frames put on the canvas */

void _em_present(void);           /* egfx.c */
void _em_input(void);             /* esystem.c: input came (wakes a sleeping game) */
int _em_mouse_held_back(void);    /* emouse.c: button changes wait for a later turn */
int _em_keys_held_back(void);     /* ekey.c: releases wait for a later turn */
int _em_pad_shown(void);          /* ejoy.c: the browser shows a gamepad */
int _em_sound_playing(void);      /* esound.c: a voice plays */
double _em_clock(void);           /* etimer.c: ms, not counting time hidden or held */
void _em_timer_catch_up(void);    /* etimer.c */
void _em_mouse_turn(void);        /* emouse.c: button changes held back for a turn */
void _em_key_turn(void);          /* ekey.c */

#endif
