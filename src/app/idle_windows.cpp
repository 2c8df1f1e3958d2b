// On the desktop a frame waiting on the player simply takes its pause: the
// display is spared the unchanged frames already (present.cpp).
#include "app/app.h"

namespace lc {

void waiting_on_player(bool) {}

void frame_kept() {}

}  // namespace lc
