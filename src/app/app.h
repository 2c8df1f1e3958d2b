// The application shell: start-up, the main menu and its two information
// screens, settings, the web link and shutdown.
#pragma once

namespace lc {

// A button or area: hit when x > left and x <= right, y > top and y <= bottom.
struct rect {
  int left, top, right, bottom;
};
inline bool inside(const rect &r, int x, int y) {
  return x > r.left && x <= r.right && y > r.top && y <= r.bottom;
}

// Menu buttons, in the order of menu_rects.
enum menu_button {
  web_link, play_button, exit_button, rules_button, info_button,
  level1_button, level2_button, level3_button, rules_back, info_back,
  menu_button_count
};
extern const rect menu_rects[menu_button_count];

extern int enable2, enable3;   // level buttons unlocked by the progress value
extern volatile int closing;   // the window's close button was pressed

// Settings from lastcherry.cfg, section [game].
extern char web_address[1024];
void read_settings();

// Starts the browser on web_address: no shell, one argument, not waited for.
void open_web();
// Call once per frame with whether the web link is pressed this frame; the
// browser starts once per press, however long the button is held.
void web_press(bool pressed);

void start();        // library, window, files, intro
bool menu_frame();   // one main-menu frame; false to shut down
void rules_screen();
void info_screen();
void padlocks();     // unlocks the level buttons or draws their padlocks
void shutdown();

}  // namespace lc
