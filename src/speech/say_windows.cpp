// The desktop builds do not speak: a screen reader sees only a window.
#include "speech/speech.h"

namespace lc {

void say(const char *) {}

void screen_shown(const char *) {}

}  // namespace lc
