// On Windows Allegro's own threads move mouse_b, and under Wine a press's
// release crosses several more (the window's, DirectInput's, the Wine
// server's) before it gets there. A tight loop here took a whole core from
// them: on a busy machine the release and the next press came hundreds of
// ms late, and a double click became two single clicks. Each pass of the
// wait sleeps a millisecond instead, which the game never notices.
#include <allegro.h>
#include <winalleg.h>

#include "match/match.h"

namespace lc {

void release_turn() { Sleep(1); }

}  // namespace lc
