/* A gamepad for the end-to-end tests, where no joystick device exists: a
 * FIFO named in LASTCHERRY_FAKE_PAD stands in for /dev/input/js0 (Allegro's
 * configuration names it as its joystick_device), and this library, loaded
 * with LD_PRELOAD, answers the Linux joystick API's questions about it as an
 * Xbox-style pad's driver would: version 2.1, 8 axes, 11 buttons. The test
 * writes the kernel's js_event records into the FIFO, the initial state
 * first (JS_EVENT_INIT), as the kernel does. Every other ioctl goes to libc. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <linux/joystick.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

static int is_fake_pad(int fd)
{
   const char *path = getenv("LASTCHERRY_FAKE_PAD");
   struct stat a, b;
   return path && fstat(fd, &a) == 0 && stat(path, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int ioctl(int fd, unsigned long request, ...)
{
   static int (*real)(int, unsigned long, void *);
   va_list args;
   void *arg;
   va_start(args, request);
   arg = va_arg(args, void *);
   va_end(args);
   if (is_fake_pad(fd)) {
      if (request == JSIOCGVERSION) {
         *(unsigned int *)arg = 0x020100;
         return 0;
      }
      if (request == JSIOCGAXES) {
         *(unsigned char *)arg = 8;
         return 0;
      }
      if (request == JSIOCGBUTTONS) {
         *(unsigned char *)arg = 11;
         return 0;
      }
   }
   if (!real)
      real = (int (*)(int, unsigned long, void *))dlsym(RTLD_NEXT, "ioctl");
   return real(fd, request, arg);
}
