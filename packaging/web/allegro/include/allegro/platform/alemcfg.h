/* Configuration for the browser (Emscripten) platform: single-threaded, no magic main. */
#ifndef ALEMCFG_H
#define ALEMCFG_H

#ifndef SCAN_DEPEND
   #include <fcntl.h>
   #include <unistd.h>
#endif

/* main() stays main(): the browser platform needs no wrapper around it. */
#undef END_OF_MAIN
#define END_OF_MAIN()

#define ALLEGRO_HAVE_DIRENT_H   1
#define ALLEGRO_HAVE_INTTYPES_H 1
#define ALLEGRO_HAVE_STDINT_H   1
#define ALLEGRO_HAVE_SYS_TIME_H 1
#define ALLEGRO_HAVE_SYS_STAT_H 1
#define ALLEGRO_HAVE_TIME_H     1
#define ALLEGRO_NO_STRICMP
#define ALLEGRO_NO_STRUPR
#define ALLEGRO_NO_STRLWR

#define ALLEGRO_PLATFORM_STR  "Emscripten"
#define ALLEGRO_USE_CONSTRUCTOR
#define ALLEGRO_LITTLE_ENDIAN
/* No ALLEGRO_MULTITHREADED: timers, input and the mixer all run on the page's one thread. */

#define ALLEGRO_EXTRA_HEADER     "allegro/platform/alem.h"

#endif
