/*
 * Checks the computer's side of the game at two depths. The first test calls lc::choose directly
 * for every count of every level and watches rand() to see how many draws an answer costs. The
 * parameterised tests run lc::comp on a board set up by hand, comp_move where there is something
 * to take and comp_idle where there is not. They call lc::reset first, then overwrite slots, balls
 * and cnt, and read the outcome from the lc globals, the fake screen and the seams records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "match/match.h"

namespace {

// What the computer takes facing each count from 0 up to the level's total;
// -n means 1 to n at random.
const std::vector<int> tables[] = {
    {1, 1, 2, 1, 1, 2, 1, -2, 2, 2, 1},
    {1, 1, 2, 3, 1, 1, 2, 3, -3, 1, 2, 3, 3, 1, -3, 1},
    {1, 1, 2, 3, 4, 1, 1, 2, 3, 4, -3, 1, 2, 3, 4, -3, 1, 2, 3, 4, -3, 1},
};

// Every count of every level, under several seeds. A fixed row must leave
// rand()'s sequence alone; a random row takes exactly one draw r and answers
// r % n + 1.
TEST(choose, every_count_of_every_level) {
  for (int level = 1; level <= 3; level++) {
    // Levels count from 1, the tables from 0. A table is one longer than the level's total because
    // it has a row for 0 left: 11 entries for the 10 slots of level 1.
    const std::vector<int> &table = tables[level - 1];
    for (int left = 0; left < static_cast<int>(table.size()); left++) {
      int want = table[left];
      std::set<int> answers;
      for (unsigned seed = 1; seed <= 40; seed++) {
        std::srand(seed);
        // Notes the seed's first two numbers, then reseeds so that choose starts from the same
        // point. The number drawn after choose tells what it used: first means no draw, second
        // means one.
        int first = std::rand(), second = std::rand();
        std::srand(seed);
        int got = lc::choose(level, left);
        int next = std::rand();
        SCOPED_TRACE("level " + std::to_string(level) + ", " + std::to_string(left) + " left, seed " +
                     std::to_string(seed));
        if (want > 0) {
          ASSERT_EQ(got, want);
          ASSERT_EQ(next, first) << "a fixed row drew from rand()";
        } else {
          // -want turns the entry back into n: with -3 and a first draw of 7, the answer must be 7
          // % 3 + 1 = 2.
          ASSERT_EQ(got, first % -want + 1);
          ASSERT_EQ(next, second) << "a random row must draw exactly once";
        }
        answers.insert(got);
      }
      if (want < 0) {
        EXPECT_EQ(answers.size(), static_cast<size_t>(-want)) << level << ", " << left;
      }
    }
  }
}

struct comp_case {
  const char *name;
  int level;
  std::vector<int> picked;  // gone before the computer moves
  int cnt;                  // the player's take
  std::vector<int> taken;   // slots the computer picks
  int computer;             // afterwards
};

// picked already includes the player's own take, so the count faced is the total less
// picked.size(). In the first case that is 10 - 1 = 9, the level 1 table answers 2, slots 0 and 1
// go, and 7 are left.
const comp_case moves[] = {
    {"faces_9_takes_the_two_lowest", 1, {5}, 1, {0, 1}, 7},
    {"lowest_slots_left_after_the_players_take", 1, {0}, 1, {1, 2}, 7},
    {"faces_3_on_level_1_takes_1", 1, {1, 2, 3, 4, 5, 6, 7}, 2, {0}, 2},
    {"faces_1_takes_it", 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14}, 1, {9}, 0},
    {"faces_4_on_level_3_takes_all", 3,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 4, {17, 18, 19, 20}, 0},
};

class comp_move : public game_fixture, public testing::WithParamInterface<comp_case> {};

TEST_P(comp_move, picks_shows_and_sounds) {
  const comp_case &p = GetParam();
  lc::reset(p.level);
  for (int s : p.picked) lc::arr[s] = 2;
  lc::balls = lc::total - static_cast<int>(p.picked.size());
  lc::cnt = p.cnt;
  int taken = static_cast<int>(p.taken.size());
  BITMAP *on_screen_panel = nullptr, *on_screen_number = nullptr, *in_ref = nullptr;
  // Starts at a value that cannot pass for the expected 0, so a pause that never comes fails the
  // check.
  size_t sounds_during_rest = 99;
  seams::on_rest = [&](unsigned) {
    on_screen_panel = picture_at(screen, 250, 220);
    on_screen_number = picture_at(screen, 450, 266);
    in_ref = picture_at(lc::ref, 250, 220);
    sounds_during_rest = seams::played.size();
  };

  lc::comp();

  for (int s = 0; s < lc::total; s++) {
    bool gone = std::count(p.picked.begin(), p.picked.end(), s) + std::count(p.taken.begin(), p.taken.end(), s);
    EXPECT_EQ(lc::arr[s], gone ? 2 : 0) << "slot " << s;
  }
  EXPECT_EQ(seams::rests, std::vector<unsigned>{1000});
  EXPECT_EQ(on_screen_panel, lc::select);
  EXPECT_EQ(on_screen_number, lc::rem[taken]);
  EXPECT_EQ(in_ref, nullptr) << "the panel belongs on the visible screen";
  EXPECT_EQ(sounds_during_rest, 0u) << "the pick sound comes after the pause";
  EXPECT_EQ(sounds(), std::vector<std::string>{"pick 255 1 1000 0"});
  EXPECT_EQ(lc::xt, taken);
  EXPECT_EQ(lc::ct, 0);
  EXPECT_EQ(lc::cnt, 0);
  EXPECT_EQ(lc::dballs, taken);
  EXPECT_EQ(lc::balls, p.computer);
  EXPECT_EQ(lc::computer, p.computer);
}

INSTANTIATE_TEST_SUITE_P(cases, comp_move, testing::ValuesIn(moves),
                         [](const testing::TestParamInfo<comp_case> &i) { return i.param.name; });

struct idle_move {
  const char *name;
  int level, cnt, balls;
};

// Nothing to take: a confirm that took nothing, or the player has just taken
// the last fruit of level 3. No panel, no pause, no sound, no draw from rand().
const idle_move idle_moves[] = {
    {"confirm_with_nothing_selected", 1, 0, 7},
    {"after_the_last_fruit_of_level_3", 3, 2, 0},
};

class comp_idle : public game_fixture, public testing::WithParamInterface<idle_move> {};

TEST_P(comp_idle, takes_nothing) {
  const idle_move &p = GetParam();
  lc::reset(p.level);
  // Empties slots from the front until the board agrees with balls: 10 - 7 = 3 slots on level 1,
  // all 21 on level 3.
  for (int s = 0; s < lc::total - p.balls; s++) lc::arr[s] = 2;
  lc::balls = p.balls;
  lc::cnt = p.cnt;
  // Marker values that show a write: xt has to go back to 0, while dballs must still be 77 when
  // cnt was 0.
  lc::xt = 3;
  lc::dballs = 77;
  std::vector<int> before(lc::arr, lc::arr + 21);
  std::srand(5);
  int first = std::rand();
  std::srand(5);

  lc::comp();

  EXPECT_EQ(std::rand(), first);
  EXPECT_EQ(std::vector<int>(lc::arr, lc::arr + 21), before);
  EXPECT_EQ(lc::balls, p.balls);
  EXPECT_EQ(lc::computer, 1);
  EXPECT_EQ(lc::xt, 0);
  EXPECT_EQ(lc::ct, 0);
  EXPECT_EQ(lc::cnt, 0);
  EXPECT_TRUE(seams::rests.empty());
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(picture_at(screen, 250, 220), nullptr);
  if (p.cnt == 0) {
    EXPECT_EQ(lc::dballs, 77) << "no choice is made for a move that took nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(cases, comp_idle, testing::ValuesIn(idle_moves),
                         [](const testing::TestParamInfo<idle_move> &i) { return i.param.name; });

}  // namespace
