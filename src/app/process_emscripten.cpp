// How the game ends in the browser: a page gets no signals, and closing its
// tab simply stops it. Exit and Esc in the menu end main(), and the page then
// shows its end card.
#include <emscripten.h>

#include "app/app.h"

namespace lc {

void catch_signals() {}

EM_JS(void, show_failure, (const char *line), {
  if (Module['onFailure']) Module['onFailure'](UTF8ToString(line));
});

// The page has no terminal: it shows the line in place of the game.
void report_failure(const char *line) { show_failure(line); }

}  // namespace lc
