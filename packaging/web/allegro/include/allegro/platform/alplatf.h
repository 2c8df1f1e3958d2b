/* Written by hand for the browser build (CMake generates this file on other platforms). */
#define ALLEGRO_EMSCRIPTEN
#define ALLEGRO_NO_ASM
#define ALLEGRO_USE_C
