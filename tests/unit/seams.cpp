/*
 * Stands in for sound, pause, clock, key and timer calls, so a test can read what the game asked
 * for without it happening. Each wrapper appends to a recorder and then runs the test's hook, if
 * one is set, so the hook already finds the call recorded. The recorders are globals shared by the
 * whole executable, so clear() has to run between tests. Browser starts go through record_launch()
 * and may come from another thread, so read them after wait_spawned().
 */
#include "seams.h"

#include <gtest/gtest.h>

#include <mutex>

namespace seams {

std::vector<sound> played;
std::vector<const SAMPLE *> stopped;
std::vector<unsigned> rests;
std::vector<std::vector<std::string>> spawned;
std::vector<std::string> spawned_files;
std::vector<std::string> file_steps;
int timers = 0;
std::vector<std::string> said;
std::vector<int> volumes;
int now_ms = 0;
// The Windows build starts the browser from a thread of its own.
static std::mutex launch_lock;
std::function<void(unsigned)> on_rest;
std::function<int()> on_keypressed;
std::function<void(const SAMPLE *)> on_play;
std::function<void()> on_install_int;
std::function<void()> on_launch;

void clear() {
  played.clear();
  stopped.clear();
  rests.clear();
  // Held to the end of the function, as a launch thread may still be appending to the two lists.
  std::lock_guard<std::mutex> hold(launch_lock);
  spawned.clear();
  spawned_files.clear();
  file_steps.clear();
  timers = 0;
  said.clear();
  volumes.clear();
  now_ms = 0;
  on_rest = nullptr;
  on_keypressed = nullptr;
  on_play = nullptr;
  on_install_int = nullptr;
  on_launch = nullptr;
  forget_launches();
}

void record_launch(const std::vector<std::string> &args, const std::string &file) {
  // Runs before the lock is taken, so a hook that blocks doesn't hold up readers of the lists.
  if (on_launch) on_launch();
  std::lock_guard<std::mutex> hold(launch_lock);
  spawned.push_back(args);
  spawned_files.push_back(file);
}

size_t wait_spawned() {
  // Waits without the lock: a launch needs it to record itself and could not end while it was held
  // here.
  if (!launches_ended()) ADD_FAILURE() << "a launch still runs after two seconds";
  std::lock_guard<std::mutex> hold(launch_lock);
  return spawned.size();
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

void __wrap_set_volume(int digi, int) { seams::volumes.push_back(digi); }

// lc::say(const char *), which the browser's page reads out.
void __wrap__ZN2lc3sayEPKc(const char *text) { seams::said.push_back(text); }

// lc::now_ms(), the clock a held stick's repeats are timed by.
int __wrap__ZN2lc6now_msEv(void) { return seams::now_ms; }

int __wrap_keypressed(void) { return seams::on_keypressed ? seams::on_keypressed() : 0; }

// Allegro's timer service cannot run without a system driver.
int __wrap_install_int(void (*)(void), int) {
  // The callback is dropped, so no tick ever comes; 0 tells the game that the timer was installed.
  seams::timers++;
  if (seams::on_install_int) seams::on_install_int();
  return 0;
}

}  // extern "C"
