// How the game ends on Windows: the window's close button (also what Task
// Manager and taskkill send) sets closing through Allegro's callback. Ctrl+C
// and SIGTERM exist only for console programs, but are caught the same way.
#include <allegro.h>
#include <winalleg.h>

#include <csignal>
#include <string>

#include "app/app.h"

namespace lc {

// Windows' C runtime puts a signal back to its default action before it
// calls the handler: caught again at once, a second Ctrl+C asks again
// instead of ending the game on the spot.
static void on_signal(int sig) {
  std::signal(sig, on_signal);
  ask_close(sig);
}

void catch_signals() {
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
}

// A GUI program has no console: the line also goes to a message box, which
// the player closes before the program ends.
void report_failure(const char *line) {
  int n = MultiByteToWideChar(CP_UTF8, 0, line, -1, nullptr, 0);
  std::wstring text(n > 0 ? n : 1, L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, line, -1, &text[0], n);
  MessageBoxW(nullptr, text.c_str(), L"Last Cherry", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace lc
