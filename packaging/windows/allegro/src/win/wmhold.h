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
 *      applied (wmhold.c). Plain C, no Windows types: tested on any host.
 *
 *      See readme.txt for copyright information.
 */

#ifndef WMHOLD_H
#define WMHOLD_H

#ifdef __cplusplus
extern "C" {
#endif

#define MOUSE_HOLD_MIN       50   /* ms a button's state shows at least */
#define MOUSE_HOLD_MAX      250   /* ms a state is held back at most */
#define MOUSE_HOLD_BUTTONS    4
#define MOUSE_HOLD_QUEUE     16   /* changes one button can hold back */

/* One event read from the mouse. */
typedef struct MOUSE_HOLD_EVENT
{
   int button;            /* 0 to 3; -1 for a move or the wheel */
   int down;              /* a button's state after it */
   int ofs, data;         /* as read, handed back as they were */
   unsigned int time;     /* when it happened, in ms (the tick count) */
} MOUSE_HOLD_EVENT;

/* What each button shows, and the changes it holds back, oldest first. */
typedef struct MOUSE_HOLD_BUTTON
{
   int changed;                 /* a change has been applied */
   unsigned int applied_at;     /* when the last one was, by the tick count */
   unsigned int happened_at;    /* when it happened */
   int count;
   MOUSE_HOLD_EVENT held[MOUSE_HOLD_QUEUE];
} MOUSE_HOLD_BUTTON;

typedef struct MOUSE_HOLD
{
   MOUSE_HOLD_BUTTON button[MOUSE_HOLD_BUTTONS];
} MOUSE_HOLD;

/* Takes the n events of one read at the tick count now (read may be NULL
 * when n is 0: the timer), and writes to apply, in order, those to apply
 * now: every move and wheel event, and each button change that has waited
 * long enough. Returns how many; apply must hold n + MOUSE_HOLD_BUTTONS.
 * A MOUSE_HOLD starts zeroed. */
int _win_mouse_hold(MOUSE_HOLD *hold, const MOUSE_HOLD_EVENT *read, int n, unsigned int now,
                    MOUSE_HOLD_EVENT *apply);
/* Milliseconds from now until the next held change is due, or -1 when none
 * waits. */
int _win_mouse_hold_wait(const MOUSE_HOLD *hold, unsigned int now);

#ifdef __cplusplus
}
#endif

#endif
