#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "fixture.h"
#include "match/match.h"
#include "tolvane.h"

namespace {

const std::string click = "click 255 0 1000 0";
const char progress[] = "images/test.txt";

// The match screen writes the progress file relative to the working
// directory, so every test runs in a scratch one.
class match_screen : public game_fixture {
 protected:
  scratch_dir dir;

  static void all_picked() {
    for (int s = 0; s < lc::total; s++) lc::arr[s] = 2;
    lc::balls = 0;
  }
  static BITMAP *rules_picture() { return lc::dat_bitmap(DAT_RULES_SCREEN); }
};

class won_level : public match_screen, public testing::WithParamInterface<int> {};

// As right after the player's confirm that took the last fruit.
TEST_P(won_level, shows_the_panel_then_advances_and_records) {
  const int from = GetParam();
  lc::reset(from);
  all_picked();
  lc::player1 = 0;
  lc::player = 2;
  lc::cnt = 2;
  // Unlike what the win writes, so the pause shows whether it was saved.
  write_file(progress, from == 1 ? "3" : "1");
  BITMAP *panel_on_screen = nullptr, *panel_in_ref = nullptr;
  std::optional<std::string> saved_during_pause;
  int tree_during_pause = 0;
  seams::on_rest = [&](unsigned ms) {
    if (ms != 2000) return;
    panel_on_screen = picture_at(screen, 200, 220);
    panel_in_ref = picture_at(lc::ref, 200, 220);
    saved_during_pause = file_bytes(progress);
    tree_during_pause = lc::total;
  };

  EXPECT_TRUE(lc::match_frame());

  EXPECT_EQ(panel_on_screen, lc::won);
  EXPECT_NE(panel_in_ref, lc::won);
  // A page closed during the panel keeps the win; the new tree comes after it.
  EXPECT_EQ(saved_during_pause, std::to_string(from + 1));
  EXPECT_EQ(tree_during_pause, from == 1 ? 10 : 15);
  EXPECT_EQ(lc::level, from + 1);
  EXPECT_EQ(lc::total, from == 1 ? 15 : 21);
  EXPECT_EQ(lc::balls, lc::total);
  EXPECT_EQ(lc::player1, 1);
  EXPECT_EQ(file_bytes(progress), std::to_string(from + 1));
  EXPECT_EQ(folder("images"), std::vector<std::string>{"test.txt"});
  // No computer move follows: the new level was set up before the input step.
  EXPECT_EQ(seams::rests, (std::vector<unsigned>{2000, 10}));
  EXPECT_TRUE(sounds().empty());
  // The frame was composed before the win was seen; the next shows the new level.
  EXPECT_EQ(picture_at(screen, 742, 347), lc::rem[from]);
  EXPECT_TRUE(lc::match_frame());
  EXPECT_EQ(picture_at(screen, 742, 347), lc::rem[from + 1]);
  EXPECT_EQ(picture_at(screen, 76, 518), lc::rem[lc::total]);
}

INSTANTIATE_TEST_SUITE_P(levels, won_level, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int> &i) { return "level" + std::to_string(i.param); });

TEST_F(match_screen, final_win_stays_until_s_and_records_nothing) {
  lc::reset(3);
  all_picked();
  lc::player1 = 0;
  lc::player = 2;
  lc::cnt = 1;
  write_file(progress, "3");

  for (int frame = 1; frame <= 2; frame++) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_TRUE(lc::match_frame());
    EXPECT_EQ(picture_at(lc::ref, 200, 220), lc::won1);
    EXPECT_EQ(picture_at(screen, 200, 220), lc::won1);
    EXPECT_EQ(lc::level, 3);
  }
  // The input step after the win ran the computer, which found nothing.
  EXPECT_EQ(lc::xt, 0);
  EXPECT_EQ(lc::cnt, 0);
  EXPECT_TRUE(sounds().empty());

  key[KEY_S] = 1;
  EXPECT_TRUE(lc::match_frame());
  key[KEY_S] = 0;
  EXPECT_EQ(lc::level, 1);
  EXPECT_EQ(lc::total, 10);
  EXPECT_EQ(lc::balls, 10);
  EXPECT_EQ(lc::player1, 1);
  EXPECT_TRUE(lc::match_frame());
  EXPECT_NE(picture_at(lc::ref, 200, 220), lc::won1);
  EXPECT_EQ(file_bytes(progress), "3");
  EXPECT_EQ(seams::rests, (std::vector<unsigned>{10, 10, 10, 10}));
}

// A request to close (a signal, the close button) that arrives in the same
// frame as the winning confirm: the win is saved before the match leaves,
// and no input step or pause follows.
TEST_F(match_screen, a_win_is_saved_before_a_request_to_close_is_heeded) {
  lc::reset(1);
  all_picked();
  lc::player1 = 0;
  lc::player = 2;
  write_file(progress, "1");
  lc::closing = SIGTERM;
  EXPECT_FALSE(lc::match_frame());
  lc::closing = 0;
  EXPECT_EQ(file_bytes(progress), "2");
  EXPECT_EQ(lc::level, 2);
  EXPECT_EQ(seams::rests, std::vector<unsigned>{2000});
}

// Esc leaves before anything is drawn; a request to close, with nothing won,
// after the frame is composed but before it is shown.
TEST_F(match_screen, esc_leaves_at_once_even_on_the_final_win) {
  lc::reset(3);
  all_picked();
  lc::player1 = 0;
  lc::mx = 7;
  key[KEY_ESC] = 1;
  EXPECT_FALSE(lc::match_frame());
  EXPECT_EQ(picture_at(screen, 200, 220), nullptr);
  EXPECT_EQ(picture_at(screen, 742, 347), nullptr);
  EXPECT_TRUE(seams::rests.empty());
  EXPECT_EQ(lc::mx, 7) << "no input step runs";
  EXPECT_EQ(lc::level, 3);
}

TEST_F(match_screen, lost_panel_until_restart) {
  lc::reset(2);
  all_picked();
  lc::computer = 0;
  for (int frame = 1; frame <= 2; frame++) {
    EXPECT_TRUE(lc::match_frame());
    EXPECT_EQ(picture_at(lc::ref, 200, 220), lc::lose) << "frame " << frame;
  }
  key[KEY_R] = 1;
  EXPECT_TRUE(lc::match_frame());
  key[KEY_R] = 0;
  EXPECT_NE(picture_at(lc::ref, 200, 220), lc::lose);
  EXPECT_EQ(lc::level, 2);
  EXPECT_EQ(lc::balls, 15);
  EXPECT_EQ(lc::computer, 1);
  EXPECT_FALSE(file_bytes(progress));
}

class restart_key : public match_screen, public testing::WithParamInterface<int> {};

// Held in the frame right after a confirm: the selection, the pending click
// and the computer's pending move are all dropped.
TEST_P(restart_key, sets_the_level_up_again) {
  lc::reset(2);
  lc::arr[1] = 2;
  lc::arr[4] = 1;
  lc::balls = 14;
  lc::cnt = 1;
  lc::player = 2;
  lc::starttime = 500, lc::clicked = 1, lc::click_start = 1;
  key[GetParam()] = 1;

  EXPECT_TRUE(lc::match_frame());

  EXPECT_EQ(lc::arr[1], 0);
  EXPECT_EQ(lc::arr[4], 0);
  EXPECT_EQ(lc::balls, 15);
  EXPECT_EQ(lc::cnt, 0);
  EXPECT_EQ(lc::player, 1);
  EXPECT_EQ(lc::click_start, 0);
  EXPECT_EQ(lc::level, 2);
  EXPECT_EQ(seams::rests, std::vector<unsigned>{10});
  EXPECT_TRUE(sounds().empty());
}

INSTANTIATE_TEST_SUITE_P(keys, restart_key, testing::Values(KEY_R, KEY_ENTER),
                         [](const testing::TestParamInfo<int> &i) { return i.param == KEY_R ? "R" : "Enter"; });

struct button_press {
  const char *name;
  int x, y;
  bool stays;
  std::vector<std::string> sounds;
  std::vector<unsigned> rests;
  bool restarted;
};

const button_press button_presses[] = {
    {"restart", 650, 400, true, {click}, {200, 10}, true},
    {"restart_far_corner", 780, 430, true, {click}, {200, 10}, true},
    {"left_of_restart", 649, 400, true, {}, {10}, false},
    {"above_restart", 650, 399, true, {}, {10}, false},
    {"back", 655, 505, false, {click}, {}, false},
    {"back_far_corner", 780, 530, false, {click}, {}, false},
    {"left_of_back", 654, 505, true, {}, {10}, false},
    {"below_back", 655, 531, true, {}, {10}, false},
};

class match_button : public match_screen, public testing::WithParamInterface<button_press> {};

// Both buttons lie outside the click zone, so the input step does not wait.
TEST_P(match_button, press) {
  const button_press &p = GetParam();
  lc::arr[3] = 1;
  lc::cnt = 1;
  mouse_x = p.x;
  mouse_y = p.y;
  mouse_b = 1;
  EXPECT_EQ(lc::match_frame(), p.stays);
  EXPECT_EQ(sounds(), p.sounds);
  EXPECT_EQ(seams::rests, p.rests);
  EXPECT_EQ(lc::arr[3], p.restarted ? 0 : 1);
  EXPECT_EQ(lc::cnt, p.restarted ? 0 : 1);
  EXPECT_EQ(seams::wait_spawned(), 0u);
}

INSTANTIATE_TEST_SUITE_P(buttons, match_button, testing::ValuesIn(button_presses),
                         [](const testing::TestParamInfo<button_press> &i) { return i.param.name; });

// The link lies in the click zone: each frame's input step waits for the
// release, so a held button is a press seen again on the next frame.
TEST_F(match_screen, web_link_opens_once_per_press) {
  std::string address = lc::web_address;
  lc::xx = 1000;
  auto held_frame = [] { pressed(457, 574, [] { EXPECT_TRUE(lc::match_frame()); }); };
  held_frame();
  held_frame();
  held_frame();
  EXPECT_EQ(seams::wait_spawned(), 1u);
  EXPECT_EQ(seams::spawned, (std::vector<std::vector<std::string>>{seams::browser(address)}));
  mouse_b = 0;
  EXPECT_TRUE(lc::match_frame());
  lc::xx = 2000;
  pressed(600, 588, [] { EXPECT_TRUE(lc::match_frame()); });
  EXPECT_EQ(seams::wait_spawned(), 2u);
  EXPECT_EQ(seams::spawned_files, (std::vector<std::string>{seams::launcher, seams::launcher}));
  EXPECT_TRUE(sounds().empty());
}

TEST_F(match_screen, web_link_bounds) {
  struct point {
    int x, y;
    bool opens;
  };
  const point points[] = {{457, 574, true}, {600, 588, true}, {456, 574, false},
                          {457, 573, false}, {601, 588, false}, {600, 589, false}};
  for (const point &p : points) {
    seams::clear();
    lc::web_press(false);
    lc::reset(1);
    // Outside the click zone the input step would not wait; inside it must.
    pressed(p.x, p.y, [] { lc::match_frame(); });
    EXPECT_EQ(seams::wait_spawned(), p.opens ? 1u : 0u) << p.x << ", " << p.y;
  }
}

struct pointer_case {
  const char *name;
  int mouse_x, mouse_y;  // the frame's sample
  int mx, my;            // where the last input step saw the pointer
  BITMAP **picture;
};

const pointer_case pointer_cases[] = {
    {"hand_over_the_link_drawn_where_the_input_step_saw_it", 457, 574, 300, 100, &lc::hand},
    {"hand_at_the_links_far_corner", 600, 588, 300, 100, &lc::hand},
    {"arrow_beside_the_link", 456, 574, 300, 100, &lc::cur},
    {"arrow_when_only_the_last_step_was_over_the_link", 700, 100, 457, 574, &lc::cur},
};

class match_pointer : public match_screen, public testing::WithParamInterface<pointer_case> {};

TEST_P(match_pointer, choice_and_place) {
  const pointer_case &p = GetParam();
  mouse_x = p.mouse_x;
  mouse_y = p.mouse_y;
  lc::mx = p.mx;
  lc::my = p.my;
  EXPECT_TRUE(lc::match_frame());
  EXPECT_EQ(picture_at(lc::ref, p.mx, p.my), *p.picture);
  EXPECT_NE(picture_at(lc::ref, p.mouse_x, p.mouse_y), *p.picture) << "drawn at the frame's sample";
}

INSTANTIATE_TEST_SUITE_P(cases, match_pointer, testing::ValuesIn(pointer_cases),
                         [](const testing::TestParamInfo<pointer_case> &i) { return i.param.name; });

struct rules_case {
  int mx, my;
  bool shown;
};

// The rules area follows the last input step's position, with no button, and
// covers everything, the lost panel too.
TEST_F(match_screen, rules_area_covers_the_screen) {
  const rules_case cases[] = {{22, 337, true}, {125, 380, true}, {21, 337, false},
                              {22, 336, false}, {126, 380, false}, {125, 381, false}};
  for (const rules_case &c : cases) {
    SCOPED_TRACE(std::to_string(c.mx) + ", " + std::to_string(c.my));
    lc::reset(1);
    all_picked();
    lc::computer = 0;
    mouse_x = 700, mouse_y = 100;
    lc::mx = c.mx, lc::my = c.my;
    EXPECT_TRUE(lc::match_frame());
    if (c.shown) {
      EXPECT_EQ(picture_at(lc::ref, 200, 220), rules_picture());
      EXPECT_EQ(picture_at(lc::ref, 742, 347), rules_picture());
      EXPECT_EQ(picture_at(lc::ref, c.mx, c.my), lc::cur);
    } else {
      EXPECT_EQ(picture_at(lc::ref, 200, 220), lc::lose);
      EXPECT_EQ(picture_at(lc::ref, 742, 347), lc::rem[1]);
    }
  }
  lc::reset(1);
  mouse_x = 22, mouse_y = 337;
  lc::mx = 300, lc::my = 300;
  EXPECT_TRUE(lc::match_frame());
  EXPECT_NE(picture_at(lc::ref, 742, 347), rules_picture()) << "the frame's sample does not count";
}

// A finger leaves nothing behind when lifted: no arrow where it was, and no
// fruit in its pointed-at look; while it rests on a fruit, the fruit shows
// it (a mouse's arrow and hover stay wherever the mouse was left).
TEST_F(match_screen, nothing_stays_where_a_finger_was) {
  struct frame_case {
    const char *name;
    bool finger, down;
    BITMAP **fruit;  // the picture at the fruit's centre
    bool arrow;
  };
  const frame_case cases[] = {
      {"finger_lifted", true, false, &lc::egg, false},
      {"finger_resting", true, true, &lc::egg2, false},
      {"mouse", false, false, &lc::egg2, true},
  };
  int x, y;
  centre_of(1, x, y);
  for (const frame_case &c : cases) {
    SCOPED_TRACE(c.name);
    lc::reset(1);
    lc::finger = c.finger;
    mouse_x = x, mouse_y = y;
    mouse_b = c.down;
    lc::mx = x, lc::my = y;  // the step before, while the finger was down
    lc::was_down = c.down;   // not a new press: a resting one
    // Two frames: the input step of the first samples the pointer, the
    // second draws where it saw it. On a fruit the step waits for the release.
    for (int frame = 0; frame < 2; frame++) {
      mouse_b = c.down;
      std::thread release;
      if (c.down) release = std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        mouse_b = 0;
      });
      EXPECT_TRUE(lc::match_frame());
      if (release.joinable()) release.join();
    }
    EXPECT_EQ(picture_at(lc::ref, x + 12, y + 9), *c.fruit);
    EXPECT_EQ(picture_at(lc::ref, x + 1, y + 1) == lc::cur, c.arrow);
  }
}

// What a mouse gets by hovering over Rules a finger gets by touching it: the
// rules show while it rests there, stay after the tap, and the next press
// only puts them away (the tree it lands on is hidden behind them). That
// press may be a finger's or, on a laptop with a touch screen, the mouse's.
TEST_F(match_screen, a_tap_on_rules_keeps_them_until_the_next_press) {
  auto shown = [] { return picture_at(lc::ref, 742, 347) == rules_picture(); };
  // A press on a fruit: the frame waits for its release.
  auto press_on_a_fruit = [] {
    int x, y;
    centre_of(1, x, y);
    lc::xx = 1000;
    mouse_x = x, mouse_y = y;
    mouse_b = 1;
    std::thread release([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      mouse_b = 0;
    });
    EXPECT_TRUE(lc::match_frame());
    release.join();
    lc::xx = 1400;
    EXPECT_TRUE(lc::match_frame());
  };
  for (bool next_by_finger : {true, false}) {
    SCOPED_TRACE(next_by_finger ? "next press a finger's" : "next press the mouse's");
    lc::finger = true;
    lc::css_px = 1 / 0.65f;
    mouse_x = 60, mouse_y = 350;
    mouse_b = 1;
    EXPECT_TRUE(lc::match_frame());
    EXPECT_TRUE(shown()) << "the finger rests on Rules";
    mouse_b = 0;
    for (int frame = 0; frame < 3; frame++) {
      EXPECT_TRUE(lc::match_frame());
      EXPECT_TRUE(shown()) << "after the tap, frame " << frame;
    }
    lc::finger = next_by_finger;  // the page says which pointer pressed
    press_on_a_fruit();
    EXPECT_FALSE(shown());
    EXPECT_EQ(lc::arr[1], 0) << "the press that put the rules away selected a fruit";
    EXPECT_TRUE(sounds().empty());
  }
  // A tap beside Rules (within reach) keeps them up too; a mouse's click
  // there only shows them while the arrow stays.
  for (bool finger : {true, false}) {
    lc::finger = finger;
    mouse_x = 130, mouse_y = 350;
    mouse_b = 1;
    EXPECT_TRUE(lc::match_frame());
    mouse_b = 0;
    mouse_x = 300, mouse_y = 300;
    EXPECT_TRUE(lc::match_frame());
    EXPECT_TRUE(lc::match_frame());
    EXPECT_EQ(shown(), finger) << "finger " << finger;
    if (finger) press_on_a_fruit();
  }
}

// A new match starts with the rules away, whatever a tap kept up before.
TEST_F(match_screen, a_new_match_starts_with_the_rules_away) {
  auto shown = [] { return picture_at(lc::ref, 742, 347) == rules_picture(); };
  lc::rules_kept = true;
  bool rules_on_entry = true;
  seams::on_rest = [&](unsigned ms) {
    if (ms != 10) return;
    rules_on_entry = shown();
    key[KEY_ESC] = 1;
  };
  mouse_x = 700, mouse_y = 100;
  lc::startup();
  EXPECT_FALSE(rules_on_entry);
}

// A finger still down on Play when the match starts (rows 2 and 3 of the
// tree lie under Play) was a press on the menu: lifted in the match, it is
// no tap there. A mouse's press carries over, as it always has.
TEST_F(match_screen, a_finger_held_from_the_menu_is_no_tap_in_the_match) {
  for (bool finger : {true, false}) {
    SCOPED_TRACE(finger ? "finger" : "mouse");
    seams::clear();
    lc::finger = finger;
    lc::css_px = 1 / 0.65f;
    lc::reset(1);
    mouse_x = 337, mouse_y = 432;  // Play, over slot 7
    mouse_b = 1;
    lc::hold_over();  // as the menu does on entering the match
    int frames = 0;
    lc::xx = 1000;
    seams::on_rest = [&frames](unsigned ms) {
      if (ms != 10) return;
      lc::xx = lc::xx + 40;
      if (++frames == 15) key[KEY_ESC] = 1;
    };
    std::thread release([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      mouse_b = 0;
    });
    lc::startup();
    release.join();
    key[KEY_ESC] = 0;
    EXPECT_EQ(lc::arr[7], finger ? 0 : 1);
    EXPECT_EQ(sounds(), finger ? std::vector<std::string>{} : std::vector<std::string>{click});
  }
}

// The frame's numbers: level, fruit left and the computer's last take.
TEST_F(match_screen, numbers) {
  lc::reset(2);
  lc::balls = 13;
  lc::xt = 2;
  EXPECT_TRUE(lc::match_frame());
  EXPECT_EQ(picture_at(lc::ref, 742, 347), lc::rem[2]);
  EXPECT_EQ(picture_at(lc::ref, 76, 518), lc::rem[13]);
  EXPECT_EQ(picture_at(lc::ref, 76, 432), lc::rem[2]);
  EXPECT_EQ(picture_at(lc::ref, 15, 15), lc::dat_bitmap(DAT_GAME_BACKGROUND));
  EXPECT_EQ(picture_at(lc::ref, 795, 595), lc::dat_bitmap(DAT_GAME_BACKGROUND));
  EXPECT_EQ(picture_at(screen, 76, 518), lc::rem[13]);
}

// Every visit starts the current level afresh, with the 1 ms clock installed.
TEST_F(match_screen, startup_sets_the_level_up_on_entry) {
  lc::reset(2);
  lc::arr[3] = 2;
  lc::balls = 14;
  lc::player1 = 0;
  seams::on_install_int = [] { key[KEY_ESC] = 1; };
  lc::startup();
  EXPECT_EQ(seams::timers, 1);
  EXPECT_EQ(lc::level, 2);
  EXPECT_EQ(lc::arr[3], 0);
  EXPECT_EQ(lc::balls, 15);
  EXPECT_EQ(lc::player1, 1);
}

}  // namespace

namespace {

// A frame like the one on the screen is not sent again; a changed one is,
// and so is any frame once something else has drawn on the screen.
TEST_F(match_screen, an_unchanged_frame_is_not_sent_again) {
  lc::reset(1);
  mouse_x = 700, mouse_y = 100;
  EXPECT_TRUE(lc::match_frame());
  EXPECT_TRUE(lc::match_frame());  // the pointer where the input step saw it
  auto sent = [] { return picture_at(screen, 742, 347) == lc::rem[1]; };
  ASSERT_TRUE(sent());
  clear_to_color(screen, 0);  // not the game's doing: the frame is not sent again
  EXPECT_TRUE(lc::match_frame());
  EXPECT_FALSE(sent());
  lc::screen_drawn();
  EXPECT_TRUE(lc::match_frame());
  EXPECT_TRUE(sent()) << "after a panel drawn on the screen";
  clear_to_color(screen, 0);
  lc::arr[9] = 1, lc::cnt = 1;  // a change: the frame is sent
  EXPECT_TRUE(lc::match_frame());
  EXPECT_TRUE(sent());
}

}  // namespace
