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
// The browser starts: argv of each spawn (Linux), or the verb and the
// address the shell was given (Windows, where they come from a thread of
// their own: read them after wait_spawned).
extern std::vector<std::vector<std::string>> spawned;
extern std::vector<std::string> spawned_files;  // the program each spawn looked up
extern int timers;
// What the game said for a screen reader, one entry a call; the volumes the
// sound was set to.
extern std::vector<std::string> said;
extern std::vector<int> volumes;
// Called inside each rest(): lets a test look at the screen during a pause.
extern std::function<void(unsigned)> on_rest;
// What lc::now_ms() answers: the game's clock stands still unless a test moves it.
extern int now_ms;
// Answers keypressed(); the default says no key is waiting.
extern std::function<int()> on_keypressed;
// Called after each play_sample() is recorded, and inside install_int():
// the moments a test can change the input the game reads next.
extern std::function<void(const SAMPLE *)> on_play;
extern std::function<void()> on_install_int;
// Called inside each browser start, on the thread that makes it.
extern std::function<void()> on_launch;

// The steps of replacing a file, in order ("fsync path-or-fd", "rename from
// to"), where the platform's seams see them (Linux); and whether they do.
extern std::vector<std::string> file_steps;
extern const bool sees_file_steps;

void clear();

// A browser start as recorded for an address (xdg-open's argv, or the
// shell's verb and address), and the program or call it went through.
std::vector<std::string> browser(const std::string &address);
extern const char *const launcher;

// Records a browser start, from whichever thread makes it (seams_*.cpp).
void record_launch(const std::vector<std::string> &args, const std::string &file);
// The number of browser starts, once every launch the game began has ended:
// a launch that should not have been made is counted too, however late its
// thread would record it. A launch still running after two seconds fails
// the test.
size_t wait_spawned();
// Where launches run apart from the game (seams_*.cpp): forgets those that
// ran before (clear() calls it), and waits up to two seconds for those begun
// since to end; false when one still runs.
void forget_launches();
bool launches_ended();

}  // namespace seams
