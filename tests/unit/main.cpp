// Unit tests run Allegro with no display: memory bitmaps, datafiles and the
// config API work; key[], mouse_x/y/b are plain globals the tests set.
// A plain main() on Windows too, where Allegro would otherwise rename it
// and start the program from its own WinMain.
#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 2;
  set_color_depth(16);
  return RUN_ALL_TESTS();
}
