// A key held down: the system repeats its press (X, Allegro's repeat timer
// on Windows, the browser's repeated keydown), but a press the game acts on
// acts once however long the key is held; only the keys that move the focus
// (the arrows, Tab) repeat.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "fixture.h"
#include "match/match.h"
#include "tolvane.h"

namespace {

const std::string click = "click 255 0 1000 0";

// Pressed, and repeated by the system as it would while held; not let go.
void hold(int k, int repeats = 23) {
  for (int i = 0; i <= repeats; i++) lc::key_event(k);
}

void let_go(int k) { lc::key_event(k | 0x80); }

void tap(int k) {
  hold(k, 0);
  let_go(k);
}

class held_key : public game_fixture {
 protected:
  void SetUp() override {
    game_fixture::SetUp();
    lc::esc_from_before = false;
    mouse_x = 100, mouse_y = 100;
  }
  // Menu frames enough for every repeat to be read.
  void menu_frames(int n = 4) {
    for (int i = 0; i < n; i++) EXPECT_TRUE(lc::menu_frame());
  }
};

// M held for a second and a half: the sound goes off once, and its file is
// written once.
TEST_F(held_key, m_turns_the_sound_off_once) {
  scratch_dir dir;
  lc::read_sound();
  seams::volumes.clear();
  hold(KEY_M);
  menu_frames();
  let_go(KEY_M);
  menu_frames();
  EXPECT_TRUE(lc::muted_now);
  EXPECT_EQ(seams::volumes, std::vector<int>{0});
  tap(KEY_M);
  menu_frames();
  EXPECT_FALSE(lc::muted_now) << "the next press turns it on again";
}

// Space held on the focused web link opens the browser once.
TEST_F(held_key, space_on_the_link_opens_it_once) {
  tap(KEY_TAB);   // shows the focus on Play
  key[KEY_LSHIFT] = 1;
  tap(KEY_TAB);   // round to the link
  key[KEY_LSHIFT] = 0;
  menu_frames(1);
  // The system's repeats come slower than the frames.
  for (int i = 0; i < 24; i++) {
    lc::key_event(KEY_SPACE);
    menu_frames(2);
  }
  let_go(KEY_SPACE);
  menu_frames();
  EXPECT_EQ(seams::wait_spawned(), 1u);
}

// Space held on Rules opens the rules screen once; the repeats neither
// press its Back nor open the screen again.
TEST_F(held_key, space_on_rules_opens_them_once) {
  for (int i = 0; i < 3; i++) tap(KEY_TAB);  // Play, Level 1, Rules
  menu_frames(1);
  // Each click leaves the rules screen at once, by Esc (held, it quits no menu).
  seams::on_play = [](const SAMPLE *) { key[KEY_ESC] = 1; };
  hold(KEY_SPACE);
  menu_frames();
  EXPECT_EQ(sounds(), std::vector<std::string>{click});
}

// Space held on Back in a match: back in the menu, the repeats start no new
// match from its focused Play.
TEST_F(held_key, space_on_back_leaves_the_match_and_starts_no_other) {
  lc::reset(1);
  for (int i = 0; i < 4; i++) tap(KEY_TAB);  // the tree, Rules, Restart, Back
  EXPECT_TRUE(lc::match_frame());
  hold(KEY_SPACE);
  EXPECT_FALSE(lc::match_frame()) << "Back pressed";
  seams::on_install_int = [] { key[KEY_ESC] = 1; };  // a match started would leave at once
  menu_frames();
  EXPECT_EQ(seams::timers, 0) << "a match started";
}

// A digit held chooses once; the choice then changed by Down stays changed.
TEST_F(held_key, a_digit_chooses_once) {
  lc::reset(2);
  mouse_x = 700;
  hold(KEY_3, 3);
  EXPECT_TRUE(lc::match_frame());
  tap(KEY_DOWN);
  hold(KEY_3, 5);
  EXPECT_TRUE(lc::match_frame());
  EXPECT_EQ(lc::cnt, 2);
}

// The arrows and Tab move on while held.
TEST_F(held_key, arrows_and_tab_repeat) {
  tap(KEY_DOWN);  // shows the focus on Play
  menu_frames(1);
  hold(KEY_DOWN, 2);
  menu_frames(1);
  EXPECT_EQ(lc::menu_focus.at, 6) << "Exit, three rows down";
  hold(KEY_TAB, 1);
  menu_frames(1);
  EXPECT_EQ(lc::menu_focus.at, 0) << "the link, then round to Play";
}

// Two threads press keys at once: on Windows DirectInput's thread sends the
// presses while Allegro's repeat timer sends a held key's repeats. No press
// is lost: in each round both send as fast as they can, fewer than the queue
// holds, and the frame reads every M.
TEST_F(held_key, presses_from_two_threads_all_arrive) {
  const int rounds = 300, each = 20;
  lc::key_event(KEY_LEFT);  // held: the second thread sends its repeats
  for (int r = 0; r < rounds; r++) {
    seams::volumes.clear();
    std::atomic<int> ready{0};
    auto writer = [&](void (*send)()) {
      ready++;
      while (ready < 2) {
      }
      for (int i = 0; i < each; i++) send();
    };
    std::thread presses(writer, [] { tap(KEY_M); });
    std::thread repeats(writer, [] { lc::key_event(KEY_LEFT); });
    presses.join();
    repeats.join();
    ASSERT_EQ(lc::forget_input(), each) << "round " << r;
  }
  let_go(KEY_LEFT);
}

}  // namespace
