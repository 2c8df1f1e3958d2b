// The web link on Linux: xdg-open, started without a shell.
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "app/app.h"

extern char **environ;

namespace lc {

// Browsers started and not yet collected. Only these are waited for: a
// process-wide SIGCHLD handler would also take the exit status of children
// that libraries start.
static std::vector<pid_t> browsers;

void open_web() {
  // The address goes to xdg-open as one argument: nothing in it is parsed by a shell.
  char program[] = "xdg-open";
  char *argv[] = {program, web_address, nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) == 0 && pid > 0)
    browsers.push_back(pid);
}

void reap_web() {
  for (size_t i = 0; i < browsers.size();) {
    // Collected (pid) or not ours any more (-1): forget it; still running (0): keep it.
    if (waitpid(browsers[i], nullptr, WNOHANG) != 0)
      browsers.erase(browsers.begin() + i);
    else
      i++;
  }
}

}  // namespace lc
