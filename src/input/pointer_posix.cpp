// On Linux the pointer is the mouse: nothing to sense.
#include "input/input.h"

namespace lc {

void sense_pointer() {}

}  // namespace lc
