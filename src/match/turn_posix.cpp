// On Linux Allegro's own thread moves mouse_b: the wait for the release needs
// nothing from the game.
#include "match/match.h"

namespace lc {

void release_turn() {}

}  // namespace lc
