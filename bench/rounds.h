// What frame_rounds asks of its platform (rounds_posix.cpp, rounds_emscripten.cpp):
// where the game's files are, and the rounds its driver asks for.
#pragma once

namespace bench {

// Makes the game's folder the current one: the game reads images/ from it.
bool enter_game_folder();
// Hands the last round's result (ms per frame; none before the first) to
// the driver and waits, idle, for the next round: the frames it asks for,
// 0 to stop.
int next_round(double last_ms);

}  // namespace bench
