// Recorders for the calls the game makes that would play, wait, spawn or
// need a real system driver. The linker routes them here (-Wl,--wrap) in the
// unit-test executable only.
#pragma once
#include <allegro.h>

#include <functional>
#include <string>
#include <vector>

namespace seams {

struct sound {
  const SAMPLE *spl;
  int vol, pan, freq, loop;
};

extern std::vector<sound> played;
extern std::vector<const SAMPLE *> stopped;
extern std::vector<unsigned> rests;
extern std::vector<std::vector<std::string>> spawned;  // argv of each spawn
extern std::vector<std::string> spawned_files;           // the program each spawn looked up
extern int timers;
// Called inside each rest(): lets a test look at the screen during a pause.
extern std::function<void(unsigned)> on_rest;
// Answers keypressed(); the default says no key is waiting.
extern std::function<int()> on_keypressed;
// Called after each play_sample() is recorded, and inside install_int():
// the moments a test can change the input the game reads next.
extern std::function<void(const SAMPLE *)> on_play;
extern std::function<void()> on_install_int;

void clear();

}  // namespace seams
