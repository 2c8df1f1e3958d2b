// Allegro numbers a gamepad's buttons as the system does: on Linux and
// Windows an Xbox-style pad gives A 0, B 1, Back 6, Start 7.
#include "input/input.h"

namespace lc {

const int pad_button[pad_button_count] = {0, 1, 7};

}  // namespace lc
