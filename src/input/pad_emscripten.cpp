// In the browser the pad has the Gamepad API's standard mapping: A 0, B 1,
// Start 9 (the browser's joystick driver passes the buttons on as they are).
#include "input/input.h"

namespace lc {

const int pad_button[pad_button_count] = {0, 1, 9};

}  // namespace lc
