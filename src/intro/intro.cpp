// The intro: four pictures in a fixed cycle under a flock of three birds,
// at about ten frames a second, until a key is waiting.
#include <allegro.h>

#include "app/app.h"
#include "files/files.h"
#include "intro/intro.h"
#include "tolvane.h"

namespace lc {

int pos1 = 100;
int pos2 = 100;
int bird = 0, bird1 = 0, bird2 = 0;

int birdie(int period, int n, int dx, int dy) {
  BITMAP *pic = fly2;
  int next = n + 1;
  if (n < period)
    pic = fly2;
  else if (n <= period + 1)
    pic = fly1;
  else if (n <= period + 3)
    pic = fly2;
  else if (n <= period + 5)
    pic = fly3;
  else
    next = 1;  // last frame of the wing cycle, level wings
  draw_sprite(buf1, pic, pos1 + dx, pos2 + dy);
  return next;
}

// Returns with the key that ended it still in the buffer; a gamepad's button
// ends it too.
void show_intro() {
  SAMPLE *loop = dat_sample(DAT_INTRO_LOOP), *cue = dat_sample(DAT_INTRO_CUE);
  play_sample(loop, 250, 0, 2000, 1);
  play_sample(cue, 255, 0, 1000, 0);
  int clock = 0;
  while (!keypressed() && !closing) {
    frame_input in = read_input();
    mute_keys(in.mute);
    if (in.pad_any) break;
    if (clock <= 6599) {
      draw_sprite(buf1, i1, 0, 0);
    } else if (clock == 6600) {
      draw_sprite(buf1, i2, 0, 0);
      play_sample(cue, 255, 0, 1000, 0);
    } else if (clock == 6700) {
      draw_sprite(buf1, i3, 0, 0);
    } else if (clock == 6800) {
      draw_sprite(buf1, i4, 0, 0);
    } else {
      // The 6900 frame keeps the last picture and restarts the cycle; the
      // next cycle therefore shows i1 two frames fewer.
      clock = 100;
    }
    bird = birdie(10, bird, 0, 0);
    bird1 = birdie(15, bird1, 45, 20);
    bird2 = birdie(20, bird2, 0, 40);
    pos1 += 2;
    if (pos1 > 799) pos1 = 0;
    present(buf1);
    clock += 100;
    rest(100);
  }
  stop_sample(loop);
  stop_sample(cue);
}

}  // namespace lc
