#include "seams.h"

#include <spawn.h>

namespace seams {

std::vector<sound> played;
std::vector<const SAMPLE *> stopped;
std::vector<unsigned> rests;
std::vector<std::vector<std::string>> spawned;
std::vector<std::string> spawned_files;
int timers = 0;
std::function<void(unsigned)> on_rest;
std::function<int()> on_keypressed;
std::function<void(const SAMPLE *)> on_play;
std::function<void()> on_install_int;

void clear() {
  played.clear();
  stopped.clear();
  rests.clear();
  spawned.clear();
  spawned_files.clear();
  timers = 0;
  on_rest = nullptr;
  on_keypressed = nullptr;
  on_play = nullptr;
  on_install_int = nullptr;
}

}  // namespace seams

extern "C" {

int __wrap_play_sample(const SAMPLE *spl, int vol, int pan, int freq, int loop) {
  seams::played.push_back({spl, vol, pan, freq, loop});
  if (seams::on_play) seams::on_play(spl);
  return 0;
}

void __wrap_stop_sample(const SAMPLE *spl) { seams::stopped.push_back(spl); }

void __wrap_rest(unsigned int ms) {
  seams::rests.push_back(ms);
  if (seams::on_rest) seams::on_rest(ms);
}

int __wrap_keypressed(void) { return seams::on_keypressed ? seams::on_keypressed() : 0; }

// Allegro's timer service cannot run without a system driver.
int __wrap_install_int(void (*)(void), int) {
  seams::timers++;
  if (seams::on_install_int) seams::on_install_int();
  return 0;
}

int __wrap_posix_spawnp(pid_t *pid, const char *file, const posix_spawn_file_actions_t *,
                        const posix_spawnattr_t *, char *const argv[], char *const[]) {
  std::vector<std::string> args;
  for (int i = 0; argv[i]; i++) args.push_back(argv[i]);
  seams::spawned.push_back(args);
  seams::spawned_files.push_back(file ? file : "");
  if (pid) *pid = 0;
  return 0;
}

}  // extern "C"
