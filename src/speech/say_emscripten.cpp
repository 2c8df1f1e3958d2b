// In the browser the page reads the game's sentences out: they go into its
// polite live region, outside the picture (Module.say, the page's).
#include <emscripten.h>

#include "speech/speech.h"

namespace lc {

EM_JS(void, em_say, (const char *text), {
  if (Module['say']) Module['say'](UTF8ToString(text));
});

void say(const char *text) { em_say(text); }

// The page shows its own buttons only where they mean something.
EM_JS(void, em_screen_shown, (const char *name), {
  if (Module['onScreen']) Module['onScreen'](UTF8ToString(name));
});

void screen_shown(const char *name) { em_screen_shown(name); }

}  // namespace lc
