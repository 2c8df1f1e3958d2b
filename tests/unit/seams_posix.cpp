// The browser's start on Linux: posix_spawnp of xdg-open, recorded; and the
// steps of replacing a file, recorded and then taken.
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

const bool seams::sees_file_steps = true;

// xdg-open is spawned from the game's own thread: a press has recorded its
// launch before it returns.
void seams::forget_launches() {}
bool seams::launches_ended() { return true; }

extern "C" {
int __real_fsync(int fd);
int __real_rename(const char *from, const char *to);

int __wrap_fsync(int fd) {
  seams::file_steps.push_back("fsync");
  return __real_fsync(fd);
}

int __wrap_rename(const char *from, const char *to) {
  seams::file_steps.push_back(std::string("rename ") + from + " " + to);
  return __real_rename(from, to);
}
}
