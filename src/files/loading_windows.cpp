// On Windows the start-up's loading runs in one go: nothing else waits on it.
#include "files/files.h"

namespace lc {

void loading_step() {}

}  // namespace lc
