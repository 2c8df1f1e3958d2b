// In the browser a page that only waits on the player should cost nothing:
// the game says, at the end of each frame, whether anything would change
// without the player doing something (a click still to be decided, the
// computer's move, the intro's birds), and while nothing would, the page's
// platform may let the game sleep until the next input.
#include <allegro.h>
#include <emscripten.h>

#include "app/app.h"

namespace lc {

EM_JS(void, em_waiting_on_player, (int waiting), { Module['waitingOnPlayer'] = !!waiting; });

void waiting_on_player(bool waiting) { em_waiting_on_player(waiting); }

// The page's turn comes when a frame is put on the screen; a frame of the
// menu kept back still waits for the next animation frame, so that the menu
// runs once an animation frame, as before. (The match's pause gives the
// page its turn: one turn a frame, so that the game sees every change the
// page hands it a turn at a time.)
void frame_kept() { vsync(); }

}  // namespace lc
