// In the browser the page reads the game's sentences out: they go into its
// polite live region, outside the picture (Module.say, the page's).
#include <emscripten.h>

#include "app/app.h"

namespace lc {

EM_JS(void, em_say, (const char *text), {
  if (Module['say']) Module['say'](UTF8ToString(text));
});

void say(const char *text) { em_say(text); }

}  // namespace lc
