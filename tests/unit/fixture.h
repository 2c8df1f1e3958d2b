// A small stand-in for the game's files: every picture a solid bitmap of its
// own colour, a memory bitmap as the screen, and an archive of eight objects,
// so a test can tell from a pixel which picture went where.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/files.h"
#include "seams.h"

struct game_fixture : testing::Test {
  void SetUp() override;
  void TearDown() override;
  // The colour a picture was filled with, as the 16-bit pixel it draws.
  static int colour_of(BITMAP *picture);
  // The picture whose colour is at (x, y) of bmp, or nullptr.
  static BITMAP *picture_at(BITMAP *bmp, int x, int y);
  static const SAMPLE *sample(int index);
  // The sounds played so far, each as "name volume pan frequency loop",
  // named click, pick, loop (the intro's) or cue.
  static std::vector<std::string> sounds();
  // The sounds stopped so far, by the same names.
  static std::vector<std::string> stopped();
  // Runs f with the left button held at (x, y). A helper thread lets go of
  // the button once play() has sampled the pointer, so its wait for the
  // release ends; f must call play() (or it gives up after two seconds).
  // The pointer can be dragged to (release_x, release_y) before the release.
  static void pressed(int x, int y, const std::function<void()> &f, int release_x = -1,
                      int release_y = -1);
  // The middle of slot s's cell on the current level: inside its hit zone and
  // outside the strips the rows above and below draw over.
  static void centre_of(int slot, int &x, int &y);
};

// A fresh working directory with an empty images/ folder for as long as it
// lives: the progress file is written relative to the working directory.
struct scratch_dir {
  scratch_dir();
  ~scratch_dir();
  std::string path, previous;
};

// The whole content of a file, or nothing when it cannot be opened.
std::optional<std::string> file_bytes(const std::string &path);
void write_file(const std::string &path, const std::string &bytes);
// The names in a folder, sorted.
std::vector<std::string> folder(const std::string &path);

// What the tests ask of the system, done the Linux or the Windows way
// (system_*.cpp).
// A new empty folder in the system's temporary folder, named prefix and six
// more characters.
std::string temp_folder(const std::string &prefix);
// Runs args[0] with the other arguments in the folder cwd, its output
// discarded: its exit status, or -1 when it did not run to its end.
int run_program(const std::vector<std::string> &args, const std::string &cwd);
// Why files have no Unix modes (owner, umask, read-only folders) here, or
// nullptr where they have.
extern const char *const no_file_modes;
// Runs step() once for each of its instructions: each time a signal
// interrupts it after one more instruction and runs handler() inside the
// handler, as a signal landing anywhere in step() would. before() and
// after() run around each try, uninterrupted. Where the tests cannot stop a
// thread at an instruction, runs nothing and says why; else nullptr.
const char *interrupt_everywhere(const std::function<void()> &before, void (*step)(), void (*handler)(),
                                 const std::function<void()> &after);
