// The least an Allegro program does before its first frame is seen: start
// the library, open the game's 800 x 600 16-bit window and show one frame.
// The start-up timing holds the game's own start against it.
#include <allegro.h>

int main() {
  if (allegro_init() != 0) return 1;
  set_color_depth(16);
  if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0) != 0) return 1;
  set_window_title("Bare window");
  // One frame drawn the way the game shows its frames; the timing script
  // looks for this colour (exact in 16 bits).
  BITMAP *frame = create_bitmap(800, 600);
  clear_to_color(frame, makecol(40, 160, 88));
  draw_sprite(screen, frame, 0, 0);
  // Stays up until the timing script ends it.
  for (;;) rest(100);
}
END_OF_MAIN()
