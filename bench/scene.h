// The game's files and the level-3 scene, shared by the Google Benchmark
// executable and by frame_rounds, which times the same frame natively and in
// the browser. No Google Benchmark here: the browser build has none.
#pragma once

namespace bench {

// Loads the game's files as start-up does, once; the frames need them.
void load_game();

// Level 3 with all 21 fruit up, four of them selected (slots 2, 7, 11 and
// 16), the pointer of a mouse on slot 12, still on the tree, and the lost
// panel shown: the most a match frame draws.
void level_3_scene();
// Whether the frames drawn since left that scene as it was set.
bool level_3_scene_kept();

}  // namespace bench
