// The game's own clock for what it times between frames (a held stick's
// repeats), apart from the match's 1 ms counter, which runs only in a match.
#include <chrono>

#include "input/input.h"

namespace lc {

// From the first call: a count that wraps only after 24 days of play.
int now_ms() {
  using namespace std::chrono;
  static const steady_clock::time_point start = steady_clock::now();
  return static_cast<int>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

}  // namespace lc
