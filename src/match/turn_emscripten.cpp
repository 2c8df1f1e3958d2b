// In the browser the page's one thread runs the game and delivers input
// only while the game waits: the wait for the release gives it a turn each
// pass. Not poll_mouse(), which would switch Allegro's mouse to polled mode.
#include "match/match.h"

namespace lc {

void release_turn() { rest(1); }

}  // namespace lc
