/*
 * Runs menu frames between start-up and shutdown until one returns false.
 */
#include <allegro.h>

#include "app/app.h"

int main() {
  lc::start();
  while (lc::menu_frame()) {
  }
  lc::shutdown();
  return 0;
}
END_OF_MAIN()
