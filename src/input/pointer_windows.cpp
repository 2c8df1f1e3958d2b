// On Windows the game takes the pointer as a mouse, touch screens too (Windows
// shows its own touch feedback): nothing to sense.
#include "input/input.h"

namespace lc {

void sense_pointer() {}

}  // namespace lc
