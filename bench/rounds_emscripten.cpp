// In the browser the driver is the page (bench/frame_rounds.html): its
// Module.round(frames) starts a round and resolves with its result, ms per
// frame. Between rounds the program waits on a promise: the page runs
// nothing at all. The game's files are preloaded at /images, beside the
// current folder.
#include <emscripten.h>

#include "rounds.h"

namespace bench {

bool enter_game_folder() { return true; }

EM_ASYNC_JS(int, em_next_round, (double last_ms), {
  var done = Module['roundDone'];
  Module['roundDone'] = null;
  if (done) done(last_ms);
  return await new Promise(function (go) { Module['startRound'] = go; });
});

int next_round(double last_ms) { return em_next_round(last_ms); }

}  // namespace bench
