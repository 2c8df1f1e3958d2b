// In the browser the start-up's loading (47 pictures and the archive's
// objects) would hold the page's thread for a quarter of a second, a second
// on a phone: no click, key or paint meanwhile. Once it has held it for a
// few milliseconds it lets the page take a turn (ASYNCIFY), so that no task
// of the page is long, not even on a phone whose CPU is four times slower.
// This is not a turn of the game's: the start card does not hold it, and
// the loading runs on behind the card.
#include <emscripten.h>

#include "files/files.h"

namespace lc {

// A task of its own for the page, at once: a chain of timers (as
// emscripten_sleep(0) makes) waits 4 ms at each link.
EM_ASYNC_JS(void, give_page_a_turn, (), {
  if (globalThis.scheduler && scheduler.yield) return await scheduler.yield();
  await new Promise(function (go) {
    var channel = new MessageChannel();
    channel.port1.onmessage = function () { go(); };
    channel.port2.postMessage(0);
  });
});

// Under 20 ms on a phone's CPU, far from the 50 that make a task long.
static const double hold_ms = 4;
static double since = 0;

void loading_step() {
  double now = emscripten_get_now();
  if (since == 0) since = now;
  if (now - since < hold_ms) return;
  give_page_a_turn();
  since = emscripten_get_now();
}

}  // namespace lc
