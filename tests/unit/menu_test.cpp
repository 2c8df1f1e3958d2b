#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/app.h"
#include "fixture.h"
#include "match/match.h"
#include "tolvane.h"

namespace {

const std::string click = "click 255 0 1000 0";

class menu : public game_fixture {
 protected:
  void SetUp() override {
    game_fixture::SetUp();
    lc::esc_from_before = false;
    // A match started from the menu leaves on its first frame, and its
    // input step finds the button up.
    seams::on_install_int = [] {
      key[KEY_ESC] = 1;
      mouse_b = 0;
    };
  }
  // Left with the mouse button down at (x, y).
  static bool press(int x, int y) {
    mouse_x = x;
    mouse_y = y;
    mouse_b = 1;
    return lc::menu_frame();
  }
  // Lets whatever was in ref show through the menu's background.
  static void see_through_background() {
    BITMAP *b = lc::dat_bitmap(DAT_MENU_BACKGROUND);
    clear_to_color(b, bitmap_mask_color(b));
  }
};

struct lock_case {
  int arra;
  bool level2_open, level3_open;
};

class padlock : public menu, public testing::WithParamInterface<lock_case> {};

TEST_P(padlock, drawn_for_each_locked_level) {
  const lock_case &p = GetParam();
  lc::arra = p.arra;
  mouse_x = 700, mouse_y = 100;
  EXPECT_TRUE(lc::menu_frame());
  EXPECT_EQ(lc::enable2, p.level2_open ? 1 : 0);
  EXPECT_EQ(lc::enable3, p.level3_open ? 1 : 0);
  BITMAP *background = lc::dat_bitmap(DAT_MENU_BACKGROUND);
  EXPECT_EQ(picture_at(screen, 552, 454), p.level2_open ? background : lc::lock);
  EXPECT_EQ(picture_at(screen, 552, 493), p.level3_open ? background : lc::lock);
  EXPECT_EQ(picture_at(screen, 551, 453), background);
  EXPECT_EQ(picture_at(screen, 551, 492), background);
}

INSTANTIATE_TEST_SUITE_P(progress_values, padlock,
                         testing::Values(lock_case{0, false, false}, lock_case{1, false, false},
                                         lock_case{2, true, false}, lock_case{3, true, true},
                                         lock_case{4, false, false}, lock_case{-2, false, false}),
                         [](const testing::TestParamInfo<lock_case> &i) {
                           return i.param.arra < 0 ? "minus" + std::to_string(-i.param.arra)
                                                   : std::to_string(i.param.arra);
                         });

// Where each button takes a press, as a player finds it: pressed one pixel
// inside a corner it acts, one pixel beyond does nothing. The top and left
// edges are outside, the bottom and right ones inside.
struct button_edges {
  const char *name;
  int left, top, right, bottom;
  void (*back_of)();  // for an information screen's Back, its screen
};

const button_edges button_table[] = {
    {"web_link", 632, 565, 762, 574, nullptr},    {"play", 230, 420, 444, 445, nullptr},
    {"exit", 310, 555, 439, 584, nullptr},        {"rules", 230, 456, 444, 481, nullptr},
    {"info", 230, 492, 444, 519, nullptr},        {"level1", 505, 414, 622, 443, nullptr},
    {"level2", 505, 453, 622, 482, nullptr},      {"level3", 505, 491, 622, 521, nullptr},
    {"rules_back", 580, 525, 699, 551, &lc::rules_screen}, {"info_back", 430, 515, 599, 539, &lc::info_screen},
};

struct corner_press {
  button_edges button;
  const char *where;
  int x, y;
  bool acts;
};

void PrintTo(const corner_press &p, std::ostream *os) {
  *os << p.button.name << " " << p.where << " (" << p.x << ", " << p.y << ")";
}

std::vector<corner_press> corner_presses() {
  std::vector<corner_press> all;
  for (const button_edges &b : button_table) {
    const corner_press corners[] = {
        {b, "inside_top_left", b.left + 1, b.top + 1, true},  {b, "inside_bottom_right", b.right, b.bottom, true},
        {b, "left_of_top_left", b.left, b.top + 1, false},    {b, "above_top_left", b.left + 1, b.top, false},
        {b, "right_of_bottom_right", b.right + 1, b.bottom, false},
        {b, "below_bottom_right", b.right, b.bottom + 1, false},
    };
    all.insert(all.end(), std::begin(corners), std::end(corners));
  }
  return all;
}

class button_corner : public menu, public testing::WithParamInterface<corner_press> {};

// A menu button acts with its click (the web link with the browser, Exit by
// leaving the menu); the rules and info screens opened are left through
// their Back. An information screen's Back acts with its click; one that
// does not would keep its screen up: closing ends it.
TEST_P(button_corner, acts_only_inside) {
  const corner_press &p = GetParam();
  lc::arra = 3;  // every level open
  seams::browser(lc::web_address);
  bool left_menu = false;
  if (p.button.back_of) {
    mouse_x = p.x, mouse_y = p.y;
    mouse_b = 1;
    std::atomic<bool> left{false};
    std::thread watchdog([&left] {
      for (int i = 0; i < 50 && !left; i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!left) lc::closing = SIGTERM;
    });
    p.button.back_of();
    left = true;
    watchdog.join();
    lc::closing = 0;
  } else {
    seams::on_play = [](const SAMPLE *) {
      if (seams::played.size() == 1) mouse_x = 590, mouse_y = 530;  // either screen's Back, if one opened
    };
    left_menu = !press(p.x, p.y);
  }
  bool acted = !sounds().empty() || seams::wait_spawned() > 0 || left_menu;
  EXPECT_EQ(acted, p.acts) << p.x << ", " << p.y;
}

INSTANTIATE_TEST_SUITE_P(cases, button_corner, testing::ValuesIn(corner_presses()),
                         [](const testing::TestParamInfo<corner_press> &i) {
                           return std::string(i.param.button.name) + "_" + i.param.where;
                         });

struct level_press {
  const char *name;
  int arra, x, y;
  bool starts;
  int level;
  std::vector<unsigned> rests;  // before the match, which leaves at once
};

const level_press level_presses[] = {
    {"level1_at_once", 0, 506, 415, true, 1, {}},
    {"level1_far_corner", 0, 622, 443, true, 1, {}},
    {"level1_top_edge", 0, 506, 414, false, 3, {}},
    {"level2_locked_by_1", 1, 506, 454, false, 3, {}},
    {"level2_open_waits_200", 2, 506, 454, true, 2, {200}},
    {"level2_locked_by_4", 4, 600, 470, false, 3, {}},
    {"level3_locked_by_2", 2, 506, 492, false, 3, {}},
    {"level3_open_waits_200", 3, 622, 521, true, 3, {200}},
};

class level_button : public menu, public testing::WithParamInterface<level_press> {};

TEST_P(level_button, press) {
  const level_press &p = GetParam();
  lc::reset(3);
  lc::arra = p.arra;
  EXPECT_TRUE(press(p.x, p.y));
  EXPECT_EQ(sounds(), p.starts ? std::vector<std::string>{click} : std::vector<std::string>{});
  EXPECT_EQ(seams::timers, p.starts ? 1 : 0) << "whether a match ran";
  EXPECT_EQ(lc::level, p.level);
  EXPECT_EQ(lc::total, p.level == 3 ? 21 : p.level * 5 + 5);
  EXPECT_EQ(seams::rests, p.rests);
}

INSTANTIATE_TEST_SUITE_P(cases, level_button, testing::ValuesIn(level_presses),
                         [](const testing::TestParamInfo<level_press> &i) { return i.param.name; });

// Play keeps the level the last match reached and moves the frame position
// to the corner, so nothing later in that frame is hit.
TEST_F(menu, play_keeps_the_level_and_clears_the_frame_position) {
  lc::reset(2);
  lc::arr[0] = 2;
  lc::arra = 3;
  EXPECT_TRUE(press(300, 430));
  EXPECT_EQ(sounds(), std::vector<std::string>{click});
  EXPECT_EQ(seams::rests, std::vector<unsigned>{200});
  EXPECT_EQ(seams::timers, 1);
  EXPECT_EQ(lc::level, 2);
  EXPECT_EQ(lc::arr[0], 0) << "the match sets its level up on entry";
  EXPECT_EQ(picture_at(lc::ref, 0, 0), lc::cur);
  EXPECT_NE(picture_at(lc::ref, 300, 430), lc::cur);
}

TEST_F(menu, exit_button) {
  EXPECT_TRUE(press(310, 556));
  EXPECT_TRUE(sounds().empty());
  EXPECT_FALSE(press(311, 556));
  EXPECT_EQ(sounds(), std::vector<std::string>{click});
  EXPECT_EQ(seams::rests, std::vector<unsigned>{200});
}

TEST_F(menu, esc_or_the_close_button_ends_it_silently) {
  for (bool esc : {true, false}) {
    seams::clear();
    key[KEY_ESC] = esc;
    lc::closing = esc ? 0 : lc::window_closed;
    EXPECT_FALSE(press(300, 430)) << (esc ? "Esc" : "close button");
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(seams::rests.empty());
    EXPECT_EQ(picture_at(screen, 100, 100), nullptr);
  }
}

// Esc still held when the menu gets control back (from the intro, a match
// left with Esc, an information screen left with Esc) meant "back": the
// menu stays until the key has been up once; then a fresh Esc quits.
TEST_F(menu, esc_held_from_the_screen_before_does_not_quit) {
  struct way_back {
    const char *name;
    int x, y;  // the button pressed on the frame before, or 0: the intro
  };
  const way_back ways[] = {{"intro", 0, 0}, {"match", 300, 430}, {"rules screen", 300, 470},
                           {"info screen", 300, 500}};
  for (const way_back &w : ways) {
    SCOPED_TRACE(w.name);
    key[KEY_ESC] = 0;
    if (w.x) {
      // The screen opens, and Esc (held from here on) takes the player back.
      seams::on_play = [](const SAMPLE *) { key[KEY_ESC] = 1; };
      EXPECT_TRUE(press(w.x, w.y));
      seams::on_play = nullptr;
    } else {
      lc::esc_from_before = true;
      key[KEY_ESC] = 1;
    }
    mouse_b = 0;
    EXPECT_TRUE(lc::menu_frame()) << "Esc still down";
    EXPECT_TRUE(lc::menu_frame()) << "Esc still down";
    key[KEY_ESC] = 0;
    EXPECT_TRUE(lc::menu_frame()) << "Esc up";
    key[KEY_ESC] = 1;
    EXPECT_FALSE(lc::menu_frame()) << "a fresh Esc";
  }
}

// The rules screen draws, then tests its back button.
TEST_F(menu, rules_screen_draws_before_it_tests) {
  mouse_x = 600, mouse_y = 530;
  mouse_b = 1;
  lc::rules_screen();
  EXPECT_EQ(sounds(), std::vector<std::string>{click});
  EXPECT_EQ(picture_at(screen, 100, 100), lc::dat_bitmap(DAT_RULES_SCREEN));
  EXPECT_EQ(picture_at(screen, 795, 595), lc::dat_bitmap(DAT_RULES_SCREEN));
  EXPECT_EQ(picture_at(screen, 600, 530), lc::cur);
}

// The info screen tests its back button, then draws.
TEST_F(menu, info_screen_tests_before_it_draws) {
  mouse_x = 500, mouse_y = 520;
  mouse_b = 1;
  lc::info_screen();
  EXPECT_EQ(sounds(), std::vector<std::string>{click});
  EXPECT_EQ(picture_at(screen, 100, 100), nullptr);
  EXPECT_EQ(picture_at(lc::ref, 100, 100), nullptr);
}

// Where the Info button overlaps the info screen's back button, one press
// opens and leaves the screen before it is drawn.
TEST_F(menu, info_button_over_its_own_back_button) {
  see_through_background();
  EXPECT_TRUE(press(440, 517));
  EXPECT_EQ(sounds(), (std::vector<std::string>{click, click}));
  EXPECT_EQ(picture_at(lc::ref, 100, 100), nullptr);
  EXPECT_EQ(seams::timers, 0);
}

// The screens share the frame position with the menu: after the rules
// screen the frame goes on where its back button was pressed.
TEST_F(menu, rules_screen_leaves_its_position_to_the_frame) {
  seams::on_play = [](const SAMPLE *) {
    if (seams::played.size() == 1) mouse_x = 600, mouse_y = 530;
  };
  EXPECT_TRUE(press(300, 470));
  EXPECT_EQ(sounds(), (std::vector<std::string>{click, click}));
  EXPECT_EQ(picture_at(lc::ref, 600, 530), lc::cur);
  EXPECT_NE(picture_at(lc::ref, 300, 470), lc::cur);
  EXPECT_EQ(picture_at(lc::ref, 100, 100), lc::dat_bitmap(DAT_MENU_BACKGROUND));
}

// Leaving the info screen on the part of its back button over Level 3 also
// starts level 3 in the same frame, when it is open.
TEST_F(menu, info_back_over_level3_starts_it) {
  lc::arra = 3;
  seams::on_play = [](const SAMPLE *) {
    if (seams::played.size() == 1) mouse_x = 550, mouse_y = 518;
  };
  EXPECT_TRUE(press(300, 500));
  EXPECT_EQ(sounds(), (std::vector<std::string>{click, click, click}));
  EXPECT_EQ(lc::level, 3);
  EXPECT_EQ(seams::timers, 1);
}

// A finger's press beside a button acts on the nearest one within 22 CSS px
// (33.8 game px sideways on a phone); locked levels are targets too, so a
// press beside one starts nothing. A press still down from the screen
// before (Back on the rules screen, over Level 3) is not aimed anew.
struct near_press {
  const char *name;
  bool finger, held_over;
  int arra, x, y;
  bool starts;  // a match
  int level;
};

const near_press near_presses[] = {
    {"below_play", true, false, 0, 337, 450, true, 3},
    {"mouse_below_play", false, false, 0, 337, 450, false, 3},
    {"right_of_level1", true, false, 0, 630, 428, true, 1},
    {"beside_locked_level2", true, false, 1, 630, 467, false, 3},
    {"below_level3", true, false, 3, 600, 525, true, 3},
    {"below_level3_held_over", true, true, 3, 600, 525, false, 3},
    {"far_from_every_button", true, false, 3, 150, 300, false, 3},
};

class near_button : public menu, public testing::WithParamInterface<near_press> {};

TEST_P(near_button, press) {
  const near_press &p = GetParam();
  lc::reset(3);
  lc::arra = p.arra;
  lc::finger = p.finger;
  lc::css_px = 1 / 0.65f;
  mouse_b = 1;
  if (p.held_over) lc::hold_over();
  EXPECT_TRUE(press(p.x, p.y));
  EXPECT_EQ(sounds(), p.starts ? std::vector<std::string>{click} : std::vector<std::string>{});
  EXPECT_EQ(seams::timers, p.starts ? 1 : 0) << "whether a match ran";
  EXPECT_EQ(lc::level, p.level);
}

INSTANTIATE_TEST_SUITE_P(cases, near_button, testing::ValuesIn(near_presses),
                         [](const testing::TestParamInfo<near_press> &i) { return i.param.name; });

// The information screens' back buttons take a near press too.
TEST_F(menu, near_press_on_the_back_buttons) {
  lc::finger = true;
  lc::css_px = 1 / 0.65f;
  for (auto [x, y, screen_loop] : {std::tuple{640, 556, &lc::rules_screen}, std::tuple{510, 545, &lc::info_screen}}) {
    seams::clear();
    mouse_x = x, mouse_y = y;
    mouse_b = 1;
    // A screen whose back button is missed would run on: closing ends it.
    std::atomic<bool> left{false};
    std::thread watchdog([&left] {
      for (int i = 0; i < 50 && !left; i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!left) lc::closing = SIGTERM;
    });
    screen_loop();
    left = true;
    watchdog.join();
    lc::closing = 0;
    EXPECT_EQ(sounds(), std::vector<std::string>{click}) << x << ", " << y;
  }
}

// A finger's press that opens a screen is not a press on it: the right
// end of Info lies within a finger's reach of the info screen's Back, and
// the rules screen's Back within reach of Level 3 in the menu it returns to.
// Each screen waits for the finger to lift and touch it again.
TEST_F(menu, a_finger_press_belongs_to_the_screen_it_began_on) {
  lc::finger = true;
  lc::css_px = 1 / 0.65f;
  lc::arra = 3;
  struct step {
    int after_ms, x, y;
    bool down;
  };
  struct flow {
    const char *name;
    int x, y;  // the press in the menu
    std::vector<step> later;
    bool esc;  // the screen it opened is still open: Esc ends it
    std::vector<std::string> sounds;
  };
  const flow flows[] = {
      // Info, 11 px above the info screen's Back; lifted.
      {"info_then_lifted", 440, 505, {{30, 440, 505, false}}, true, {click}},
      // Rules; lifted; Back touched, and still down over the next menu
      // frames, 9 px below an open Level 3.
      {"rules_back_near_level3", 300, 470, {{30, 300, 470, false}, {30, 600, 530, true}}, false, {click, click}},
  };
  for (const flow &f : flows) {
    SCOPED_TRACE(f.name);
    seams::clear();
    seams::on_install_int = [] {  // a match, started by mistake, leaves at once
      key[KEY_ESC] = 1;
      mouse_b = 0;
    };
    key[KEY_ESC] = 0;
    lc::esc_from_before = false;
    std::thread script([&f] {
      for (const step &s : f.later) {
        std::this_thread::sleep_for(std::chrono::milliseconds(s.after_ms));
        mouse_x = s.x, mouse_y = s.y;
        mouse_b = s.down;
      }
      if (!f.esc) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      key[KEY_ESC] = 1;
    });
    EXPECT_TRUE(press(f.x, f.y));
    script.join();
    key[KEY_ESC] = 0;
    EXPECT_TRUE(lc::menu_frame());
    EXPECT_TRUE(lc::menu_frame());
    EXPECT_EQ(sounds(), f.sounds);
    EXPECT_EQ(seams::timers, 0) << "no match started";
  }
}

// A finger has no arrow, and no place once lifted: the hand over the link
// shows only while a mouse points at it.
TEST_F(menu, no_arrow_for_a_finger) {
  lc::finger = true;
  for (auto [x, y, down] : {std::tuple{700, 300, true}, std::tuple{700, 300, false}, std::tuple{700, 570, false}}) {
    mouse_x = x, mouse_y = y;
    mouse_b = down;
    EXPECT_TRUE(lc::menu_frame());
    EXPECT_EQ(picture_at(screen, x, y), lc::dat_bitmap(DAT_MENU_BACKGROUND)) << x << ", " << y;
    EXPECT_EQ(picture_at(screen, 0, 0), lc::dat_bitmap(DAT_MENU_BACKGROUND)) << x << ", " << y;
  }
  lc::finger = false;
  mouse_b = 0;
  EXPECT_TRUE(lc::menu_frame());
  EXPECT_EQ(picture_at(screen, 700, 570), lc::hand);
}

TEST_F(menu, web_link_once_per_press_with_the_hand) {
  const std::vector<std::string> open = seams::browser(lc::web_address);
  struct frame {
    int x, y;
    bool down;
    size_t spawned;
    BITMAP **pointer;
  };
  const frame frames[] = {
      {633, 566, true, 1, &lc::hand}, {700, 570, true, 1, &lc::hand}, {762, 574, false, 1, &lc::hand},
      {762, 574, true, 2, &lc::hand}, {632, 566, true, 2, &lc::cur},  {763, 574, false, 2, &lc::cur},
  };
  for (const frame &f : frames) {
    mouse_x = f.x, mouse_y = f.y;
    mouse_b = f.down;
    EXPECT_TRUE(lc::menu_frame());
    EXPECT_EQ(seams::wait_spawned(), f.spawned) << f.x << ", " << f.y;
    EXPECT_EQ(picture_at(screen, f.x, f.y), *f.pointer) << f.x << ", " << f.y;
  }
  for (const auto &args : seams::spawned) EXPECT_EQ(args, open);
  EXPECT_TRUE(sounds().empty());
}

}  // namespace
