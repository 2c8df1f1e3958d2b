// The animated title sequence shown once at start-up.
#pragma once

namespace lc {

extern int pos1, pos2;            // the flock's position
extern int bird, bird1, bird2;    // wing counters of the three birds

void show_intro();
// Draws one bird into buf1 and returns its wing counter's next value.
int birdie(int period, int counter, int dx, int dy);

}  // namespace lc
