// On Linux the pointer is the mouse: nothing to sense.
#include "app/app.h"

namespace lc {

void sense_pointer() {}

}  // namespace lc
