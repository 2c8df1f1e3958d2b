// The desktop builds do not speak: a screen reader sees only a window.
#include "app/app.h"

namespace lc {

void say(const char *) {}

}  // namespace lc
