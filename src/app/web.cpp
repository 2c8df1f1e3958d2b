#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

#include "app/app.h"

extern char **environ;

namespace lc {

static void reap(int) {
  int saved = errno;
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  errno = saved;
}

void open_web() {
  static bool reaping = false;
  if (!reaping) {
    struct sigaction sa = {};
    sa.sa_handler = reap;
    sa.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGCHLD, &sa, nullptr);
    reaping = true;
  }
  // The address goes to xdg-open as one argument: nothing in it is parsed by a shell.
  char program[] = "xdg-open";
  char *argv[] = {program, web_address, nullptr};
  pid_t pid = 0;
  posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
}

void web_press(bool pressed) {
  static bool held = false;
  if (pressed && !held) open_web();
  held = pressed;
}

}  // namespace lc
