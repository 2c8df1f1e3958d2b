#include "match/match.h"

#include <gtest/gtest.h>

namespace {

struct level_size {
  int level, total;
};

class reset_level : public testing::TestWithParam<level_size> {};

// Starts from the leftovers of a level-3 match in every slot and every
// variable, as a level button or R would find them.
TEST_P(reset_level, sets_the_level_up_and_leaves_unused_slots_alone) {
  using namespace lc;
  const level_size p = GetParam();
  for (int s = 0; s < 21; s++) arr[s] = s % 3;
  level = 3;
  total = balls = 21;
  cnt = 2, ct = 3, xt = 4, dballs = 4;
  player1 = 0, computer = 5, player = 2;
  clicked = 2, timdiff = 50, starttime = 900, click_start = 1;
  mx = 11, my = 12, max = 13, may = 14;

  reset(p.level);

  EXPECT_EQ(level, p.level);
  EXPECT_EQ(total, p.total);
  EXPECT_EQ(balls, p.total);
  for (int s = 0; s < 21; s++)
    EXPECT_EQ(arr[s], s < p.total ? 0 : s % 3) << "slot " << s;
  EXPECT_EQ(player1, 1);
  EXPECT_EQ(computer, 1);
  EXPECT_EQ(player, 1);
  EXPECT_EQ(cnt, 0);
  EXPECT_EQ(ct, 0);
  EXPECT_EQ(xt, 0);
  EXPECT_EQ(clicked, 0);
  EXPECT_EQ(timdiff, 0);
  EXPECT_EQ(starttime, 0);
  EXPECT_EQ(click_start, 0);
  // Not part of a level's set-up.
  EXPECT_EQ(dballs, 4);
  EXPECT_EQ(pan, 1);
  EXPECT_EQ(mx, 11);
  EXPECT_EQ(my, 12);
  EXPECT_EQ(max, 13);
  EXPECT_EQ(may, 14);
}

INSTANTIATE_TEST_SUITE_P(levels, reset_level,
                         testing::Values(level_size{1, 10}, level_size{2, 15}, level_size{3, 21}),
                         [](const testing::TestParamInfo<level_size> &i) {
                           return "level" + std::to_string(i.param.level);
                         });

}  // namespace
