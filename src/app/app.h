// The application shell: start-up, the main menu and its two information
// screens, settings, the web link and shutdown.
#pragma once
#include <atomic>

struct BITMAP;

namespace lc {

// A button or area: hit when x > left and x <= right, y > top and y <= bottom.
struct rect {
  int left, top, right, bottom;
};
inline bool inside(const rect &r, int x, int y) {
  return x > r.left && x <= r.right && y > r.top && y <= r.bottom;
}

// The pointer (pointer.cpp). A finger has no hover and no place once
// lifted; its presses are aimed at the nearest target within reach. Only the
// platform tells a finger from a mouse: sense_pointer (pointer_*.cpp) sets
// finger and css_px; on the desktop it leaves them as they start, a mouse.
extern bool finger;    // the last press was a finger's
extern float css_px;   // game pixels per CSS pixel of the page at that press
void sense_pointer();
// The pointer's position for this frame, (-1, -1) for a lifted finger.
void pointer_at(int &x, int &y);
// On entering or leaving a screen: a press still down was meant for the
// screen before, and is not aimed here.
void hold_over();
// The left button as this screen takes it: down, except a finger's press
// that began on the screen before, which is never a press on this one (a
// mouse's held button acts wherever it is, as it always has).
bool pressing();
int click_window_ms();  // first release to second press of a double click
float reach();          // how far a press on no target looks for one (game px)
float fingertip();      // how far apart a finger's two taps may land and be one double tap
bool aiming();          // a finger's press, made on this screen, is down
// Distance from (x, y) to a box (its edges included) or to a rectangle's
// pixels; 0 inside.
float gap(float left, float top, float right, float bottom, int x, int y);
float gap(const rect &r, int x, int y);
void centre(const rect &r, int &x, int &y);
// Moves an aimed press on none of the n targets to the centre of the
// nearest one within reach; otherwise leaves it.
void aim(const rect *targets, int n, int &x, int &y);

// Keys and a gamepad (keys.cpp, pad.cpp). A player who never presses a key
// the mouse game does not use sees every screen exactly as the mouse plays
// it. The first such key (an arrow, Tab, Space, Enter where it means nothing
// else, a digit) or a gamepad shows a focus on the screen's targets; a press
// or move of the mouse, or a tap, puts the screen back.
extern bool keyed;   // the focus shows
extern bool padded;  // the gamepad moved it last: its hint, not the keys'
enum focus_move { go_next = 1, go_prev, go_left, go_right, go_up, go_down, do_act };
struct asks {        // what the keys and the gamepad asked of this frame
  bool act;          // press the focused target: Space, Enter where free, A
  int digit;         // 1 to 9 pressed: choose that many; else 0
  int nudge;         // Up +1, Down -1 where the targets stand in one row
};
extern asks asked;
// Allegro's keyboard calls it for every press and release, from its own thread.
void key_event(int scancode);
// Once a frame: the presses since the last call, for a screen whose n
// targets stand in reading order, cols to a row. Moves the screen's focus
// (its own, kept between frames: Tab and Shift+Tab in reading order, the
// arrows and the gamepad over the rows) and fills asked. enter_acts: Enter
// means nothing else here; act_unseen: Space acts on target 0 before the
// focus shows (the match's tree).
void steer(int n, int cols, int &focus, bool enter_acts, bool act_unseen);
// Forgets what was asked: a screen's own press is not one on the next.
void let_go();
// Drops the presses made until now (those that ended the intro), M aside.
void forget_keys();
// The focus ring round a target, a few pixels outside it.
void draw_focus(BITMAP *bmp, const rect &r);
// Held, as the keys they stand beside: Esc or the gamepad's B; R, Enter,
// keypad Enter or its Start.
bool esc_down();
bool restart_down();

// The gamepad: its south (A), east (B) and Start buttons as Allegro numbers
// them on this platform (pad_*.cpp).
enum pad_role { pad_south, pad_back, pad_start, pad_button_count };
extern const int pad_button[pad_button_count];
// The pad's new presses since the last look (go_* and do_act), at most max.
int pad_presses(int *out, int max);
// Whether any of its buttons was pressed since the last look.
bool pad_pressed();
// Milliseconds on a clock of the game's own (clock.cpp), for the pad's repeats.
int now_ms();
bool pad_held(int role);

// The sound on or off (sound.cpp): M, kept in images/sound.txt.
extern bool muted_now;
void read_sound();
void toggle_mute();
void draw_muted(BITMAP *bmp);  // the mark, while the sound is off

// Sentences for a screen reader (speech.cpp), said by the platform (say_*.cpp:
// the browser's page reads them out; the desktop does not speak).
void say(const char *text);
extern const char match_screen[];
extern const char *shown;  // the screen last told of
extern int menu_focus;     // the menu's focused button, in reading order; kept while away
// The screen that opened, then the focused target's name whenever it moves.
void tell_screen(const char *screen, const char *const *names, int focus);
// The match: its level, the cherries left and what may be taken, each take
// and the selection as they change, and who won.
void tell_match(const char *const *names, int focus);
void tell(const char *sentence);
extern const char rules_said[];  // the rules screen's words
// The rules over a match: up or not this frame.
void tell_rules(bool up);

// The screens a player can be on. Each is told when it opens (the page shows
// the buttons that mean something there: screen_shown, say_*.cpp).
enum view { intro_view, menu_view, rules_view, info_view, match_view, finale_view };
void opened(view v);
void screen_shown(const char *name);

// Menu buttons, in the order of menu_rects.
enum menu_button {
  web_link, play_button, exit_button, rules_button, info_button,
  level1_button, level2_button, level3_button, rules_back, info_back,
  menu_button_count
};
extern const rect menu_rects[menu_button_count];

extern int enable2, enable3;   // level buttons unlocked by the progress value
// Set when the menu gets control back from the intro, a match or an
// information screen; Esc still held from there meant "back", so the menu
// quits on Esc only once the key has been up since. Owned by the menu.
extern bool esc_from_before;

// What asked the game to close, read by every loop: 0 while it runs, else
// the signal that ended it or window_closed. Only ask_close sets it, from
// the signal handlers and the window's close button (Allegro's own thread).
extern std::atomic<int> closing;
const int window_closed = -1;
// The first request stands: a later one never overwrites it. Lock-free, so
// a signal handler may call it.
void ask_close(int why);

// Settings from lastcherry.cfg, section [game].
extern char web_address[1024];
void read_settings();
// Whether address is an absolute http:// or https:// address (the scheme in
// any case) with a host: the only kind web_address may hold.
bool is_web_address(const char *address);

// Call once per frame with whether the web link is pressed this frame; the
// browser starts once per press, however long the button is held.
void web_press(bool pressed);

void start();        // library, window, files, intro
bool menu_frame();   // one main-menu frame; false to shut down
void rules_screen();
void info_screen();
void padlocks();     // unlocks the level buttons or draws their padlocks
void shutdown();     // and, when a signal asked for it, ends by that signal

// Ends start-up: one line "lastcherry: <what> <name>" on stderr (and where
// the player has no console, in a message box), status 1.
[[noreturn]] void fatal(const char *what, const char *name = nullptr);

// The pieces that differ by platform, each one file per platform
// (web_posix.cpp, web_windows.cpp; process_posix.cpp, process_windows.cpp).

// Opens web_address in the player's browser: no shell or command processor
// sees it, and it is not waited for.
void open_web();
// Collects browsers that have exited; once per frame.
void reap_web();
// After allegro_init: SIGINT, SIGTERM and SIGHUP only set closing. Signals
// the game was started with ignored (nohup) stay ignored.
void catch_signals();
// Shows a start-up failure's line to a player who has no console.
void report_failure(const char *line);

}  // namespace lc
