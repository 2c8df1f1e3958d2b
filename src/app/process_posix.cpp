// How the game ends on Linux: a terminal's Ctrl+C, a desktop's logout and
// kill send SIGINT, SIGHUP and SIGTERM. Allegro's own handler for them calls
// allegro_exit inside the handler, which sometimes aborts or deadlocks; here
// they only ask the game to close, and it leaves through its normal shutdown.
#include <csignal>

#include "app/app.h"

namespace lc {

static const int caught[] = {SIGINT, SIGTERM, SIGHUP};

static bool ignored(int sig) {
  struct sigaction now = {};
  return sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

// Noted before main, before allegro_init puts handlers of its own in: nohup
// ignores SIGHUP, and a shell ignores SIGINT in its background jobs.
static const bool ignored_at_start[] = {ignored(SIGINT), ignored(SIGTERM), ignored(SIGHUP)};

static void on_signal(int sig) { ask_close(sig); }

void catch_signals() {
  for (int i = 0; i < 3; i++) {
    struct sigaction sa = {};
    sa.sa_handler = ignored_at_start[i] ? SIG_IGN : on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(caught[i], &sa, nullptr);
  }
}

// A terminal shows stderr; a desktop launcher has nowhere better to show it.
void report_failure(const char *) {}

}  // namespace lc
