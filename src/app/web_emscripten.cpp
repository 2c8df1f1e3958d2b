// The web link in the browser: a popup blocker lets a page open a tab only
// inside the player's gesture, so the game hands the address to the page,
// which opens it in a new tab (never this one) when the button is released.
#include <emscripten.h>

#include "app/app.h"

namespace lc {

EM_JS(void, request_link, (const char *url), {
  if (Module['requestLink']) Module['requestLink'](UTF8ToString(url));
});

void open_web() { request_link(web_address); }

// The page opens the tab itself: there is nothing to collect.
void reap_web() {}

}  // namespace lc
