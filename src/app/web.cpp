/*
 * Opens the link once per press, however many frames it lasts.
 */
#include "app/app.h"

namespace lc {

void web_press(bool pressed) {
  static bool held = false;
  reap_web();
  if (pressed && !held) open_web();
  held = pressed;
}

}  // namespace lc
