// The application shell: start-up, the main menu and its two information
// screens, the sound, settings, the web link, closing and shutdown.
#pragma once
#include <atomic>

#include "input/input.h"

struct BITMAP;

namespace lc {

// The sound on or off (sound.cpp): M, kept in images/sound.txt.
extern bool muted_now;
void read_sound();
void toggle_mute();
void mute_keys(int presses);   // M pressed so many times: off or on once each
void draw_muted(BITMAP *bmp);  // the mark, while the sound is off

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

// Shows a finished frame with draw_sprite(screen, frame, 0, 0), unless it is
// the one the screen already shows (present.cpp); whether it was sent.
bool present(BITMAP *frame);
// Something was drawn straight onto the screen (a panel): the next frame is sent.
void screen_drawn();

void start();        // library, window, files, intro
bool menu_frame();   // one main-menu frame; false to shut down
void open_menu();    // tells the menu as it opens (once it is left, again on return)
extern focus menu_focus;
void rules_screen();
void info_screen();
void padlocks();     // unlocks the level buttons or draws their padlocks
void shutdown();     // and, when a signal asked for it, ends by that signal

// Ends start-up: one line "lastcherry: <what> <name>" on stderr (and where
// the player has no console, in a message box), status 1.
[[noreturn]] void fatal(const char *what, const char *name = nullptr);

// The pieces that differ by platform, each one file per platform
// (web_posix.cpp, web_windows.cpp; process_posix.cpp, process_windows.cpp).

// Said around a frame's last pause (the match's 10 ms, the menu's showing of
// its frame): whether nothing would change without a press, a key or the
// pointer (idle_*.cpp: in the browser the page may then sleep until the
// next input). False again once the pause is over.
void waiting_on_player(bool waiting);
// A frame present() did not send, on a screen with no pause of its own (the
// menu and its information screens): where the display gives the game its
// pace (the page's animation frames), it still waits its turn there.
void frame_kept();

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
