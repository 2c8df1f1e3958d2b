#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "match/match.h"

namespace {

const std::string click = "click 255 0 1000 0";
const std::string pick = "pick 255 1 1000 0";

// Centres of level-1 fruit and a point in the click zone that hits none.
const int s0x = 265, s0y = 505, s1x = 345, s1y = 505, s2x = 425, s2y = 505;
const int offx = 210, offy = 240;

// One input step: the timer's count, the pointer, and whether the left
// button is found down (it is let go during the step).
struct step {
  int t, x, y;
  bool press;
};

struct sequence {
  const char *name;
  std::vector<step> steps;
  std::vector<std::pair<int, int>> states;  // slot, state afterwards
  int cnt, balls, player;
  bool pending;
  std::vector<std::string> sounds;
  bool finger = false;
};

const sequence sequences[] = {
    {"single_click_after_121_ms",
     {{1000, s1x, s1y, true}, {1121, s1x, s1y, false}},
     {{1, 1}}, 1, 10, 1, false, {click}},
    {"still_pending_at_120_ms",
     {{1000, s1x, s1y, true}, {1120, s1x, s1y, false}},
     {{1, 0}}, 0, 10, 1, true, {}},
    {"single_click_ignores_where_the_pointer_is_now",
     {{1000, s1x, s1y, true}, {1300, s0x, s0y, false}},
     {{0, 0}, {1, 1}}, 1, 10, 1, false, {click}},
    {"double_click_confirms_the_selection_before_it",
     {{1000, s0x, s0y, true}, {1200, s0x, s0y, false},
      {1300, s2x, s2y, true}, {1500, s2x, s2y, false},
      {2000, s1x, s1y, true}, {2050, s1x, s1y, true}},
     {{0, 2}, {1, 0}, {2, 2}}, 2, 8, 2, false, {click, click, pick}},
    {"double_click_off_the_fruit_confirms_too",
     {{1000, s0x, s0y, true}, {1200, s0x, s0y, false},
      {2000, offx, offy, true}, {2100, offx, offy, true}},
     {{0, 2}}, 1, 9, 2, false, {click, pick}},
    // No step measured more than 120 ms in between, so the first click was
    // still pending when the second came.
    {"second_press_after_a_long_freeze_still_doubles",
     {{1000, s0x, s0y, true}, {1200, s0x, s0y, false},
      {2000, s1x, s1y, true}, {2400, s1x, s1y, true}},
     {{0, 2}, {1, 0}}, 1, 9, 2, false, {click, pick}},
    {"press_after_a_single_click_starts_a_new_click",
     {{1000, s1x, s1y, true}, {1121, s1x, s1y, false}, {1130, s2x, s2y, true}},
     {{1, 1}, {2, 0}}, 1, 10, 1, true, {click}},
    // The millisecond count wraps after 49.7 days; the time between two
    // steps is still measured right.
    {"single_click_across_the_clock_wrap",
     {{INT_MAX - 50, s1x, s1y, true}, {INT_MIN + 70, s1x, s1y, false}},
     {{1, 1}}, 1, 10, 1, false, {click}},
    {"still_pending_at_120_ms_across_the_wrap",
     {{INT_MAX - 50, s1x, s1y, true}, {INT_MIN + 69, s1x, s1y, false}},
     {{1, 0}}, 0, 10, 1, true, {}},
    {"press_outside_the_zone_is_ignored",
     {{1000, 100, 505, true}, {1200, 100, 505, false}},
     {{0, 0}}, 0, 10, 1, false, {}},
    // The step after a confirm hands over to the computer (it faces 9 and
    // takes 2, the lowest slots left) and reads no button.
    {"step_after_a_confirm_runs_the_computer",
     {{1000, s0x, s0y, true}, {1200, s0x, s0y, false},
      {2000, s0x, s0y, true}, {2050, s0x, s0y, true},
      {2100, s2x + 40, s2y, true}},
     {{0, 2}, {1, 2}, {2, 2}, {3, 0}}, 0, 7, 1, false, {click, pick, pick}},
    // A finger's double tap counts within 300 ms of the first release (the
    // step before the second press measures it); its single tap is decided
    // once that has passed. The mouse keeps 120 ms.
    {"finger_double_tap_200_ms_after_the_release_takes",
     {{1000, s0x, s0y, true}, {1301, s0x, s0y, false},
      {2000, offx, offy, true}, {2190, offx, offy, false}, {2200, offx, offy, true}},
     {{0, 2}}, 1, 9, 2, false, {click, pick}, true},
    {"finger_tap_still_pending_at_300_ms",
     {{1000, s1x, s1y, true}, {1300, s1x, s1y, false}},
     {{1, 0}}, 0, 10, 1, true, {}, true},
    {"finger_400_ms_gap_is_two_single_taps",
     {{1000, s0x, s0y, true}, {1390, s0x, s0y, false}, {1400, s1x, s1y, true}, {1701, s1x, s1y, false}},
     {{0, 1}, {1, 1}}, 2, 10, 1, false, {click, click}, true},
    // The step before the second press measured exactly 120 ms: still a double click.
    {"second_press_when_120_ms_were_measured_still_doubles",
     {{1000, s0x, s0y, true}, {1200, s0x, s0y, false},
      {2000, s1x, s1y, true}, {2120, s1x, s1y, false}, {2130, s1x, s1y, true}},
     {{0, 2}, {1, 0}}, 1, 9, 2, false, {click, pick}},
    {"mouse_200_ms_gap_is_two_single_clicks",
     {{1000, s0x, s0y, true}, {1190, s0x, s0y, false}, {1200, s1x, s1y, true}, {1321, s1x, s1y, false}},
     {{0, 1}, {1, 1}}, 2, 10, 1, false, {click, click}},
};

class input_step : public game_fixture {
 protected:
  // One input step as the match frame runs it: the frame's input, the
  // pointer's button as it is read, no keys.
  static void turn() {
    lc::frame_input in = lc::read_input(lc::aim_match);
    lc::play(in, in.down, {});
  }
  void run(const step &s) {
    lc::xx = s.t;
    if (s.press) {
      pressed(s.x, s.y, [] { turn(); });
    } else {
      mouse_x = s.x;
      mouse_y = s.y;
      mouse_b = 0;
      turn();
    }
  }
};

class clicks : public input_step, public testing::WithParamInterface<sequence> {};

TEST_P(clicks, sequence_of_presses) {
  const sequence &p = GetParam();
  lc::finger = p.finger;
  for (const step &s : p.steps) run(s);
  for (auto [slot, state] : p.states) EXPECT_EQ(lc::arr[slot], state) << "slot " << slot;
  EXPECT_EQ(lc::cnt, p.cnt);
  EXPECT_EQ(lc::balls, p.balls);
  EXPECT_EQ(lc::player, p.player);
  EXPECT_EQ(lc::click_start, p.pending ? 1 : 0);
  EXPECT_EQ(sounds(), p.sounds);
}

INSTANTIATE_TEST_SUITE_P(play, clicks, testing::ValuesIn(sequences),
                         [](const testing::TestParamInfo<sequence> &i) { return i.param.name; });

TEST_F(input_step, clock_wraps_without_overflow) {
  lc::xx = INT_MAX;
  lc::inc_xx();
  EXPECT_EQ(lc::xx, INT_MIN);
  lc::inc_xx();
  EXPECT_EQ(lc::xx, INT_MIN + 1);
}

// A release that never comes (the button held, or X losing the event) must
// not keep the game from closing: the wait ends once closing is set.
TEST_F(input_step, release_wait_ends_when_the_game_closes) {
  mouse_x = s1x, mouse_y = s1y;
  mouse_b = 1;
  lc::closing = SIGTERM;
  turn();
  EXPECT_EQ(mouse_b, 1);
  EXPECT_EQ(lc::mx, s1x);
}

TEST_F(input_step, click_zone_bounds) {
  struct point {
    int x, y;
    bool taken;
  };
  const point points[] = {
      {199, 300, false}, {200, 230, true}, {300, 229, false},
      {600, 300, true},  {601, 300, false}, {400, 600, true},
  };
  for (const point &p : points) {
    lc::reset(1);
    run({1000, p.x, p.y, true});
    EXPECT_EQ(lc::click_start, p.taken ? 1 : 0) << p.x << ", " << p.y;
    EXPECT_EQ(lc::clicked, p.taken ? 1 : 0) << p.x << ", " << p.y;
    if (p.taken) {
      EXPECT_EQ(lc::max, p.x);
      EXPECT_EQ(lc::may, p.y);
      EXPECT_EQ(lc::starttime, 1000);
    }
  }
}

// The button is let go over slot 0; the click belongs to slot 1, where the
// press was seen.
TEST_F(input_step, click_counts_where_the_press_was_seen) {
  lc::xx = 1000;
  pressed(s1x, s1y, [] { turn(); }, s0x, s0y);
  run({1200, s0x, s0y, false});
  EXPECT_EQ(lc::arr[1], 1);
  EXPECT_EQ(lc::arr[0], 0);
  EXPECT_EQ(sounds(), std::vector<std::string>{click});
}

TEST_F(input_step, pending_click_is_dropped_by_reset) {
  run({1000, s1x, s1y, true});
  ASSERT_EQ(lc::click_start, 1);
  lc::reset(1);
  run({1200, s1x, s1y, false});
  run({1400, s1x, s1y, false});
  EXPECT_EQ(lc::arr[1], 0);
  EXPECT_EQ(lc::cnt, 0);
  EXPECT_TRUE(sounds().empty());
}

// A finger's two taps make a double tap only where the first landed: on the
// same fruit, or both on the tree's empty space within a fingertip (44 CSS
// px) of each other; a second tap elsewhere decides the first as a single
// tap at once and waits for its own. The mouse's double click may land
// anywhere. Gaps are from the first release to the second press, on a phone
// held sideways (0.65 CSS px a game pixel: a fingertip is 68 game px).
enum outcome { takes, two_taps };

struct place {
  const char *name;
  int x, y;
};
const place on_slot0 = {"fruit", s0x, s0y}, on_slot1 = {"other fruit", s1x, s1y};
const place below_slot1 = {"beside the same fruit", s1x, 536};  // aimed at slot 1
const place empty_tree = {"empty tree", offx, offy};
const place empty_near = {"empty tree 60 px on", offx + 60, offy};
const place empty_far = {"empty tree 80 px on", offx + 80, offy};
// On the fruit's edge, and beside it on the empty tree 47 px away, out of
// any fruit's reach.
const place slot0_edge = {"fruit edge", 230, 485}, beside_slot0 = {"empty tree 47 px on", 215, 440};

struct tap_pair {
  place first, second;
  int gap;
  bool finger;
  outcome result;
  std::vector<int> selected;  // afterwards, when two taps
  std::vector<std::string> sounds;
};

const tap_pair tap_pairs[] = {
    {on_slot1, on_slot1, 100, true, takes, {}, {}},
    {on_slot1, on_slot1, 250, true, takes, {}, {}},
    {on_slot1, on_slot1, 400, true, two_taps, {}, {click, click}},
    {on_slot1, below_slot1, 250, true, takes, {}, {}},
    {on_slot0, on_slot1, 100, true, two_taps, {0, 1}, {click, click}},
    {on_slot0, on_slot1, 250, true, two_taps, {0, 1}, {click, click}},
    {on_slot0, on_slot1, 400, true, two_taps, {0, 1}, {click, click}},
    {on_slot0, empty_tree, 100, true, two_taps, {0}, {click}},
    {on_slot0, empty_tree, 250, true, two_taps, {0}, {click}},
    {empty_tree, on_slot0, 250, true, two_taps, {0}, {click}},
    {empty_tree, empty_near, 100, true, takes, {}, {}},
    {empty_tree, empty_near, 250, true, takes, {}, {}},
    {empty_tree, empty_near, 400, true, two_taps, {}, {}},
    {slot0_edge, beside_slot0, 100, true, two_taps, {0}, {click}},
    {beside_slot0, slot0_edge, 100, true, two_taps, {0}, {click}},
    {empty_tree, empty_far, 250, true, two_taps, {}, {}},
    {on_slot0, on_slot1, 100, false, takes, {}, {}},
    {on_slot0, on_slot1, 200, false, two_taps, {0, 1}, {click, click}},
};

class finger_taps : public input_step, public testing::WithParamInterface<tap_pair> {};

TEST_P(finger_taps, two_taps) {
  const tap_pair &p = GetParam();
  lc::finger = p.finger;
  lc::css_px = 1 / 0.65f;
  run({1000, p.first.x, p.first.y, true});
  run({1000 + p.gap - 10, p.first.x, p.first.y, false});
  run({1000 + p.gap, p.second.x, p.second.y, true});
  bool took = lc::player == 2;
  run({1000 + p.gap + 400, p.second.x, p.second.y, false});
  EXPECT_EQ(took, p.result == takes);
  for (int s = 0; s < lc::total; s++) {
    bool selected = std::find(p.selected.begin(), p.selected.end(), s) != p.selected.end();
    EXPECT_EQ(lc::arr[s], selected ? 1 : 0) << "slot " << s;
  }
  EXPECT_EQ(lc::click_start, 0) << "nothing left pending";
  EXPECT_EQ(sounds(), p.sounds);
}

INSTANTIATE_TEST_SUITE_P(play, finger_taps, testing::ValuesIn(tap_pairs), [](const testing::TestParamInfo<tap_pair> &i) {
  std::string name = std::string(i.param.finger ? "finger_" : "mouse_") + i.param.first.name + "_then_" +
                     i.param.second.name + "_at_" + std::to_string(i.param.gap) + "_ms";
  for (char &c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// A fruit tapped, then a double tap on the empty tree 250 ms later: the
// fruit is selected at the second tap and the double tap takes it.
TEST_F(input_step, finger_fruit_then_a_double_tap_on_the_tree_takes_it) {
  lc::finger = true;
  lc::css_px = 1 / 0.65f;
  run({1000, s0x, s0y, true});
  run({1240, s0x, s0y, false});
  run({1250, offx, offy, true});
  run({1340, offx, offy, false});
  run({1350, offx, offy, true});
  EXPECT_EQ(lc::arr[0], 2);
  EXPECT_EQ(lc::balls, 9);
  EXPECT_EQ(lc::player, 2);
  EXPECT_EQ(sounds(), (std::vector<std::string>{click, pick}));
}

// Two taps a couple of pixels apart in a cell the computer emptied, on the
// line between the two fruit above it: each alone would go to a different
// one, but together they are a double tap where the finger landed.
TEST_F(input_step, finger_double_tap_in_an_emptied_cell) {
  lc::finger = true;
  lc::css_px = 1 / 0.65f;
  lc::arr[0] = 1, lc::cnt = 1;  // chosen before
  lc::arr[1] = 2, lc::balls = 9;  // emptied by the computer
  run({1000, 344, 505, true});
  run({1100, 344, 505, false});
  run({1150, 346, 505, true});
  EXPECT_EQ(lc::player, 2) << "taken";
  EXPECT_EQ(lc::arr[0], 2);
  EXPECT_EQ(lc::arr[4], 0);
  EXPECT_EQ(lc::arr[5], 0);
  EXPECT_EQ(lc::balls, 8);
}

// Near taps: a finger's press on no fruit and no button acts on the nearest
// within 22 CSS px, here at the page's scale on a phone held sideways (0.65:
// 33.8 game px). A press on a target, a mouse's press, and a press held over
// from the screen before are left where they are.
struct near_case {
  const char *name;
  bool finger;
  float scale;  // CSS px per game px
  int x, y;
  std::vector<int> picked;
  int selected;  // the slot the press selects after the window, or -1
};

const near_case near_cases[] = {
    {"six_below_a_bottom_fruit", true, 0.65f, s1x, 536, {}, 1},
    {"mouse_six_below_selects_nothing", false, 0.65f, s1x, 536, {}, -1},
    {"out_of_reach", true, 0.65f, s1x, 565, {}, -1},
    {"reach_grows_as_the_picture_shrinks", true, 0.49f, s1x, 565, {}, 1},
    {"left_of_the_click_zone", true, 0.65f, 195, 505, {}, 0},
    {"picked_fruit_passed_over", true, 0.5f, s1x - 5, 536, {1}, 0},
    {"picked_fruit_passed_over_out_of_reach", true, 0.65f, s1x, 536, {1}, -1},
    {"right_of_the_bottom_row", true, 0.65f, 560, 505, {}, 3},
    // In the emptied cell of slot 1, 8 px from slot 2: an emptied cell is no target.
    {"emptied_cell_beside_a_fruit", true, 0.65f, 377, 505, {1}, 2},
};

class near_tap : public input_step, public testing::WithParamInterface<near_case> {};

TEST_P(near_tap, selects) {
  const near_case &p = GetParam();
  for (int s : p.picked) lc::arr[s] = 2;
  lc::finger = p.finger;
  lc::css_px = 1 / p.scale;
  run({1000, p.x, p.y, true});
  run({1000 + lc::click_window_ms() + 1, p.x, p.y, false});
  for (int s = 0; s < lc::total; s++)
    if (lc::arr[s] != 2) EXPECT_EQ(lc::arr[s], s == p.selected ? 1 : 0) << "slot " << s;
  EXPECT_EQ(sounds(), p.selected >= 0 ? std::vector<std::string>{click} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(play, near_tap, testing::ValuesIn(near_cases),
                         [](const testing::TestParamInfo<near_case> &i) { return i.param.name; });

// The match's buttons and the rules area are targets too: a near press moves
// to their middle, so the match screen's tests of its buttons hit them.
TEST_F(input_step, near_tap_on_match_buttons) {
  struct aimed {
    const char *name;
    int x, y, to_x, to_y;
    bool finger, held_over;
  };
  const aimed cases[] = {
      {"below_restart", 700, 434, 715, 415, true, false},
      {"left_of_back", 650, 517, 717, 517, true, false},
      {"right_of_the_rules_area", 130, 350, 73, 358, true, false},
      {"on_restart_stays", 660, 401, 660, 401, true, false},
      {"mouse_below_restart_stays", 700, 434, 700, 434, false, false},
      {"held_over_stays", 700, 434, 700, 434, true, true},
      {"far_from_everything_stays", 700, 300, 700, 300, true, false},
  };
  for (const aimed &c : cases) {
    SCOPED_TRACE(c.name);
    lc::finger = c.finger;
    lc::css_px = 1 / 0.65f;
    mouse_x = c.x, mouse_y = c.y, mouse_b = 1;
    if (c.held_over) lc::hold_over();
    lc::frame_input in = lc::read_input(lc::aim_match);
    EXPECT_EQ(in.x, c.to_x);
    EXPECT_EQ(in.y, c.to_y);
    mouse_b = 0;
    lc::read_input();  // the button seen up ends what was held over
  }
}

struct single_case {
  const char *name;
  int level;
  std::vector<int> selected, picked;
  int slot;  // -1: a point on no fruit
  int state, cnt;
  bool sound;
};

const single_case single_cases[] = {
    {"selects", 1, {}, {}, 1, 1, 1, true},
    {"limit_of_two_on_level_1", 1, {0, 2}, {}, 1, 0, 2, true},
    {"deselects_at_the_limit", 1, {0, 2}, {}, 2, 0, 1, true},
    {"fourth_on_level_3", 3, {0, 1, 2}, {}, 3, 1, 4, true},
    {"limit_of_four_on_level_3", 3, {0, 1, 2, 3}, {}, 4, 0, 4, true},
    {"picked_slot_only_sounds", 1, {0}, {1}, 1, 2, 1, true},
    {"miss", 1, {0}, {}, -1, 0, 1, false},
};

class single_click : public game_fixture, public testing::WithParamInterface<single_case> {};

TEST_P(single_click, effect) {
  const single_case &p = GetParam();
  lc::reset(p.level);
  for (int s : p.selected) lc::arr[s] = 1;
  for (int s : p.picked) lc::arr[s] = 2;
  lc::cnt = static_cast<int>(p.selected.size());
  lc::starttime = 1000, lc::clicked = 1, lc::click_start = 1, lc::timdiff = 130;
  int x = 305, y = 500;  // the shared edge of slots 0 and 1 on level 1
  if (p.slot >= 0) centre_of(p.slot, x, y);

  lc::singleclick(x, y);

  if (p.slot >= 0) {
    EXPECT_EQ(lc::arr[p.slot], p.state);
  }
  EXPECT_EQ(lc::cnt, p.cnt);
  EXPECT_EQ(sounds(), p.sound ? std::vector<std::string>{click} : std::vector<std::string>{});
  EXPECT_EQ(lc::starttime, 0);
  EXPECT_EQ(lc::clicked, 0);
  EXPECT_EQ(lc::click_start, 0);
  EXPECT_EQ(lc::timdiff, 130);
}

INSTANTIATE_TEST_SUITE_P(cases, single_click, testing::ValuesIn(single_cases),
                         [](const testing::TestParamInfo<single_case> &i) { return i.param.name; });

struct confirm_case {
  const char *name;
  int level;
  std::vector<int> selected, picked;
  int balls, player1;
  bool sound;
};

const confirm_case confirm_cases[] = {
    {"two_fruit", 1, {3, 7}, {}, 8, 8, true},
    {"nothing_selected", 1, {}, {0}, 9, 1, false},
    {"the_last_fruit", 1, {8, 9}, {0, 1, 2, 3, 4, 5, 6, 7}, 0, 0, true},
    {"four_on_level_3", 3, {17, 18, 19, 20}, {}, 17, 17, true},
};

class double_click : public game_fixture, public testing::WithParamInterface<confirm_case> {};

TEST_P(double_click, effect) {
  const confirm_case &p = GetParam();
  lc::reset(p.level);
  for (int s : p.selected) lc::arr[s] = 1;
  for (int s : p.picked) lc::arr[s] = 2;
  if (lc::total < 21) lc::arr[lc::total] = 1;  // not part of this level
  int k = static_cast<int>(p.selected.size());
  lc::cnt = k;
  lc::balls = lc::total - static_cast<int>(p.picked.size());
  lc::starttime = 1000, lc::clicked = 2, lc::click_start = 1, lc::timdiff = 40;

  lc::doubleclick();

  for (int s = 0; s < lc::total; s++) {
    bool gone = std::find(p.selected.begin(), p.selected.end(), s) != p.selected.end() ||
                std::find(p.picked.begin(), p.picked.end(), s) != p.picked.end();
    EXPECT_EQ(lc::arr[s], gone ? 2 : 0) << "slot " << s;
  }
  if (lc::total < 21) {
    EXPECT_EQ(lc::arr[lc::total], 1);
  }
  EXPECT_EQ(lc::balls, p.balls);
  EXPECT_EQ(lc::player1, p.player1);
  EXPECT_EQ(lc::cnt, k);
  EXPECT_EQ(sounds(), p.sound ? std::vector<std::string>{pick} : std::vector<std::string>{});
  EXPECT_EQ(lc::starttime, 0);
  EXPECT_EQ(lc::clicked, 0);
  EXPECT_EQ(lc::click_start, 0);
  EXPECT_EQ(lc::timdiff, 40);
}

INSTANTIATE_TEST_SUITE_P(cases, double_click, testing::ValuesIn(confirm_cases),
                         [](const testing::TestParamInfo<confirm_case> &i) { return i.param.name; });

}  // namespace
