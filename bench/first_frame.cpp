// Starts a program and reports how long after its exec the window of the
// given title first shows the given pixels, in milliseconds; then ends it.
//   first_frame TITLE "x,y,r,g,b;x,y,r,g,b;..." PROGRAM [ARGS...]
// The pixels are read one at a time with XGetImage, about every millisecond:
// light enough not to slow the X server the program draws through.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct point {
  int x, y, r, g, b;
};

// The window's pixels go through 16-bit colour and X's conversion back.
const int tolerance = 12;
const double timeout_s = 30;

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// Reading a window that is not mapped yet is an X error: not fatal here.
int ignore_error(Display *, XErrorEvent *) { return 0; }

std::vector<point> parse(const char *text) {
  std::vector<point> points;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ';')) {
    point p;
    if (std::sscanf(item.c_str(), "%d,%d,%d,%d,%d", &p.x, &p.y, &p.r, &p.g, &p.b) == 5)
      points.push_back(p);
  }
  return points;
}

Window find_window(Display *d, Window parent, const char *title) {
  Window root_return, parent_return, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, parent, &root_return, &parent_return, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; i++) {
    char *name = nullptr;
    if (XFetchName(d, children[i], &name) && name) {
      if (std::strcmp(name, title) == 0) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

int channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!(mask & 1)) {
    mask >>= 1;
    shift++;
  }
  return static_cast<int>(((pixel >> shift) & mask) * 255 / mask);
}

bool shows(Display *d, Window w, const std::vector<point> &points) {
  for (const point &p : points) {
    XImage *img = XGetImage(d, w, p.x, p.y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return false;
    const unsigned long pixel = XGetPixel(img, 0, 0);
    const int r = channel(pixel, img->red_mask), g = channel(pixel, img->green_mask),
              b = channel(pixel, img->blue_mask);
    XDestroyImage(img);
    if (std::abs(r - p.r) > tolerance || std::abs(g - p.g) > tolerance || std::abs(b - p.b) > tolerance)
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: first_frame TITLE POINTS PROGRAM [ARGS...]\n");
    return 2;
  }
  const std::vector<point> points = parse(argv[2]);
  // Right after a client is killed the server can turn the next one away for
  // a moment; this happens before the clock starts.
  Display *d = nullptr;
  for (int attempt = 0; !d && attempt < 50; attempt++) {
    d = XOpenDisplay(nullptr);
    if (!d) usleep(20000);
  }
  if (!d || points.empty()) {
    std::fprintf(stderr, "first_frame: no X display or no points\n");
    return 2;
  }
  XSetErrorHandler(ignore_error);
  const Window root = DefaultRootWindow(d);

  const double start = now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  Window w = 0;
  int status = 0;
  double seen = 0;
  while (!seen && now() - start < timeout_s) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "first_frame: %s ended before its first frame\n", argv[3]);
      return 1;
    }
    if (!w) w = find_window(d, root, argv[1]);
    if (w && shows(d, w, points)) seen = now();
    else usleep(1000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  if (!seen) {
    std::fprintf(stderr, "first_frame: no such frame within %.0f s\n", timeout_s);
    return 1;
  }
  std::printf("%.1f\n", (seen - start) * 1e3);
  return 0;
}
