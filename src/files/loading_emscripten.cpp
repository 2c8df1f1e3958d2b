// In the browser the start-up's loading (47 pictures and the archive's
// objects) would hold the page's thread for a quarter of a second, a second
// on a phone: no click, key or paint meanwhile. Once it has held it for a
// few milliseconds it lets the page take a turn (ASYNCIFY), so that no task
// of the page is long. This is not a turn of the game's: the start card
// does not hold it, and the loading runs on behind the card.
#include <emscripten.h>

#include "files/files.h"

namespace lc {

// A task under 50 ms on a phone whose CPU is four times slower.
static const double hold_ms = 10;
static double since = 0;

void loading_step() {
  double now = emscripten_get_now();
  if (since == 0) since = now;
  if (now - since < hold_ms) return;
  emscripten_sleep(0);
  since = emscripten_get_now();
}

}  // namespace lc
