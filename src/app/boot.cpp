// Start-up and shutdown.
#include <allegro.h>

#include <csignal>

#include "app/app.h"
#include "files/files.h"
#include "intro/intro.h"
#include "match/match.h"
#include "speech/speech.h"

namespace lc {

std::atomic<int> closing{0};
static_assert(std::atomic<int>::is_always_lock_free, "closing is set inside signal handlers");

void ask_close(int why) {
  int none = 0;
  closing.compare_exchange_strong(none, why);
}

static void on_close() { ask_close(window_closed); }

void start() {
  // Each piece of the start-up is one of its loading's (in the browser the
  // page takes a turn between them).
  loading_step();
  if (allegro_init() != 0) fatal("cannot initialise Allegro:", allegro_error);
  loading_step();
  catch_signals();
  read_settings();
  algif_init();
  if (install_keyboard() != 0) fatal("cannot install the keyboard");
  if (install_timer() != 0) fatal("cannot install the timer");
  if (install_mouse() < 0) fatal("cannot install the mouse");
  loading_step();
  enable_hardware_cursor();
  // Every key press, also one shorter than a frame, reaches the keys' focus.
  keyboard_lowlevel_callback = key_event;
  // A gamepad is welcome, none is needed.
  install_joystick(JOY_TYPE_AUTODETECT);
  loading_step();
  // No sound device is no reason to stop: the game then plays silently.
  install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr);
  loading_step();
  set_color_depth(16);
  if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0) != 0)
    fatal("cannot open the 800 x 600 window:", allegro_error);
  loading_step();
  set_window_title("Last Cherry");
  set_close_button_callback(on_close);

  loading();
  reset(level);
  // After loading: the password set here applies to every file Allegro reads.
  open_archive();
  read_progress();
  read_sound();

  opened(intro_view, "Last Cherry. Press any key to begin.");
  speak();
  // Skipped when a key pressed during loading is waiting; it runs until a
  // key or a gamepad's button.
  if (!keypressed() && !closing) show_intro();
  rest(100);
  clear_keybuf();
  // The presses that ended the intro are not the menu's; M turns the sound
  // off wherever it is pressed.
  mute_keys(forget_input());
  open_menu();
}

// When a signal closed the game, it then ends as killed by that signal, so
// that the shell or desktop that started it sees why.
void shutdown() {
  packfile_password(nullptr);
  if (closing > 0) {
    const int sig = closing;
    allegro_exit();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }
}

}  // namespace lc
