/*
 * Stands in for Allegro's waiting, sound and keyboard calls; a countdown decides when a key seems
 * to be pressed.
 */
#include "seams.h"

#include <allegro.h>

namespace seams {
int frames_before_key = 0;
}

extern "C" {

void __wrap_rest(unsigned int) {}

int __wrap_play_sample(const SAMPLE *, int, int, int, int) { return 0; }

void __wrap_stop_sample(const SAMPLE *) {}

int __wrap_keypressed(void) {
  if (seams::frames_before_key <= 0) return 1;
  seams::frames_before_key--;
  return 0;
}

}  // extern "C"
