// Input: the pointer (a mouse or a finger), the keys and a gamepad, read once
// at the top of each frame into one snapshot that the screen answers every
// "pressed?" from; and each screen's focus, which the keys and the gamepad
// move. A player who never presses a key the mouse game does not use sees
// every screen exactly as the mouse plays it.
//
// What differs by platform, one file each: pointer_*.cpp (whether the last
// press was a finger's), pad_*.cpp (the pad's button numbers).
#pragma once

struct BITMAP;

namespace lc {

// A button or area: hit when x > left and x <= right, y > top and y <= bottom.
struct rect {
  int left, top, right, bottom;
};
inline bool inside(const rect &r, int x, int y) {
  return x > r.left && x <= r.right && y > r.top && y <= r.bottom;
}
// Distance from (x, y) to a box (its edges included) or to a rectangle's
// pixels; 0 inside.
float gap(float left, float top, float right, float bottom, int x, int y);
float gap(const rect &r, int x, int y);
void centre(const rect &r, int &x, int &y);

// The pointer (pointer.cpp). A finger has no hover and no place once lifted;
// its presses are aimed at the nearest target within reach. Only the platform
// tells a finger from a mouse: sense_pointer sets finger and css_px; on the
// desktop they stay as they start, a mouse.
extern bool finger;    // the last press was a finger's
extern float css_px;   // game pixels per CSS pixel of the page at that press
void sense_pointer();
int click_window_ms();  // first release to second press of a double click
float reach();          // how far a press on no target looks for one (game px)
float fingertip();      // how far apart a finger's two taps may land and be one double tap
// Moves (x, y), a finger's press on none of the n targets, to the centre of
// the nearest one within reach; otherwise leaves it.
void aim(const rect *targets, int n, int &x, int &y);

// Focus moves, from the arrows, Tab (Shift+Tab back), the D-pad and the stick.
enum focus_move { go_next = 1, go_prev, go_left, go_right, go_up, go_down };

// One press of a key or the pad's, in the order they came: a focus move,
// do_act (Space, the pad's A), do_enter (Enter, keypad Enter) or a digit
// (do_digit + 1 to 9, the top row's or the keypad's).
enum press_kind { do_act = go_down + 1, do_enter, do_digit };
struct press {
  int what;
  bool pad;  // the pad's: its hint, not the keys'
};

// One frame's input. A press of a key or a pad's button is in it once,
// however long it is held; only the focus moves repeat. The presses stop at
// the first Space or Enter: what follows it is the next screen's, or the
// next frame's.
struct frame_input {
  int x, y;                // the pointer, aimed at the screen's targets; (-1, -1) a lifted finger
  int landed_x, landed_y;  // the same before it was aimed
  bool down;               // the left button as this screen takes it
  bool mouse;              // the mouse moved or pressed: the focus goes away
  press presses[16];
  int n;
  int mute;                // M, pressed so many times
  bool pad_any;            // any of the pad's buttons
};
// Reads it, at the top of a frame; aim, when given, aims a finger's press.
frame_input read_input(void (*aim)(int &x, int &y) = nullptr);
// The snapshot last read, for what a frame does after a screen it opened has
// returned: that screen's frames read on while it was away.
const frame_input &last_input();
// On entering or leaving a screen: a finger still down was aimed at the
// screen before, and is no press here.
void hold_over();
// Reads and drops what was pressed until now (what ended the intro): how
// many times M was among it.
int forget_input();

// Allegro's keyboard calls it for every press and release, from its own
// thread (keys.cpp); on Windows from two.
void key_event(int scancode);
// Held, as the keys they stand beside: Esc or the pad's B; R, Enter, keypad
// Enter or its Start.
bool esc_down();
bool restart_down();

// The gamepad (pad.cpp): its south (A), east (B) and Start buttons as
// Allegro numbers them on this platform (pad_*.cpp).
enum pad_role { pad_south, pad_back, pad_start, pad_button_count };
extern const int pad_button[pad_button_count];
bool pad_held(int role);
// Milliseconds on a clock of the game's own (clock.cpp), for the stick's repeats.
int now_ms();

// The room's own parts, each filling its share of a frame's input.
void read_pointer(frame_input &in, void (*aim)(int &x, int &y));
void read_keys(frame_input &in);
void read_pad(frame_input &in);
void hold_pointer_over();

// A screen's focus (focus.cpp): its targets in reading order, cols to a
// row; the focused one is kept while the screen is away.
struct focus {
  int n, cols;
  const char *const *names;  // what a screen reader hears for each
  bool enter_acts;  // Enter presses the focused target (not in a match, where it restarts)
  bool act_unseen;  // Space acts on target 0 before the focus shows (the match's tree)
  int at;
};
// Whether the focus shows: the first key the mouse game does not use, or the
// gamepad, shows it; the mouse moved or pressed, or a tap, puts it away.
extern bool keyed;
extern bool padded;  // the gamepad showed or moved it last
// What the frame's keys and pad ask of the screen beyond moving its focus.
struct asks {
  bool act;   // press the focused target
  int digit;  // choose that many
  int nudge;  // Up +1, Down -1 where the targets stand in one row
};
asks steer(focus &f, const frame_input &in);
// Tells a screen reader the focused target, when the focus shows (as a screen opens).
void tell_focus(const focus &f);
// The ring round a target, a few pixels outside it.
void draw_focus(BITMAP *bmp, const rect &r);

}  // namespace lc
