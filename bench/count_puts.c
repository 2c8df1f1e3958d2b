/* Preloaded into the game (LD_PRELOAD) by bench/web_timing.py: counts the
 * images Allegro's X11 port puts on the window, one per frame (the whole
 * screen after its conversion), in the first 8 bytes of the file named by
 * LASTCHERRY_PUTS, which the script maps and reads while the game runs. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static volatile uint64_t *count;

static void counted(void)
{
   static int opened;
   if (!opened) {
      const char *path = getenv("LASTCHERRY_PUTS");
      int fd = path ? open(path, O_RDWR) : -1;
      opened = 1;
      if (fd >= 0) {
         void *m = mmap(NULL, sizeof *count, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
         close(fd);
         if (m != MAP_FAILED)
            count = m;
      }
   }
   if (count)
      __atomic_add_fetch(count, 1, __ATOMIC_RELAXED);
}

int XPutImage(Display *d, Drawable w, GC gc, XImage *img, int sx, int sy, int dx, int dy, unsigned int width,
              unsigned int height)
{
   static int (*real)(Display *, Drawable, GC, XImage *, int, int, int, int, unsigned int, unsigned int);
   if (!real)
      real = dlsym(RTLD_NEXT, "XPutImage");
   counted();
   return real(d, w, gc, img, sx, sy, dx, dy, width, height);
}

Bool XShmPutImage(Display *d, Drawable w, GC gc, XImage *img, int sx, int sy, int dx, int dy, unsigned int width,
                  unsigned int height, Bool send_event)
{
   static Bool (*real)(Display *, Drawable, GC, XImage *, int, int, int, int, unsigned int, unsigned int, Bool);
   if (!real)
      real = dlsym(RTLD_NEXT, "XShmPutImage");
   counted();
   return real(d, w, gc, img, sx, sy, dx, dy, width, height, send_event);
}
