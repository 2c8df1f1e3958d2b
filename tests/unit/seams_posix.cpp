// The browser's start on Linux: posix_spawnp of xdg-open, recorded.
#include <spawn.h>

#include "seams.h"

extern "C" int __wrap_posix_spawnp(pid_t *pid, const char *file, const posix_spawn_file_actions_t *,
                                   const posix_spawnattr_t *, char *const argv[], char *const[]) {
  std::vector<std::string> args;
  for (int i = 0; argv[i]; i++) args.push_back(argv[i]);
  seams::record_launch(args, file ? file : "");
  if (pid) *pid = 0;
  return 0;
}

std::vector<std::string> seams::browser(const std::string &address) { return {"xdg-open", address}; }
const char *const seams::launcher = "xdg-open";
