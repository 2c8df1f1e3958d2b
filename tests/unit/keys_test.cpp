// The keys and the gamepad: the focus over each screen's buttons, the keys
// that choose and take on the tree, the gamepad's buttons and directions,
// the sound turned off, and the sentences a screen reader is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app.h"
#include "fixture.h"
#include "match/match.h"
#include "speech/speech.h"
#include "tolvane.h"

namespace {

const std::string click = "click 255 0 1000 0";
const std::string pick = "pick 255 1 1000 0";

// Each key pressed and let go; a negative one with Shift held at the press.
void keys(std::initializer_list<int> scancodes) {
  for (int k : scancodes) {
    key[KEY_LSHIFT] = k < 0;
    lc::key_event(k < 0 ? -k : k);
    key[KEY_LSHIFT] = 0;
    lc::key_event((k < 0 ? -k : k) | 0x80);
  }
}

std::vector<int> chosen() {
  std::vector<int> out;
  for (int s = 0; s < lc::total; s++)
    if (lc::arr[s] == 1) out.push_back(s);
  return out;
}

// The keys on the tree, through one match frame (its input step acts).
struct tree_case {
  const char *name;
  int level;
  std::vector<int> picked, selected;  // before
  std::vector<int> presses;
  std::vector<int> after;  // chosen afterwards, unless took
  bool took;
  std::vector<std::string> sounds;
};

const tree_case tree_cases[] = {
    {"digit_chooses_the_highest", 1, {}, {}, {KEY_2}, {8, 9}, false, {click}},
    {"keypad_digit", 3, {}, {}, {KEY_4_PAD}, {17, 18, 19, 20}, false, {click}},
    {"digit_above_the_limit_does_nothing", 1, {}, {}, {KEY_3}, {}, false, {}},
    {"digit_replaces_a_mouse_choice", 2, {}, {0, 1}, {KEY_1}, {14}, false, {click}},
    {"digit_passes_picked_fruit", 1, {9, 8}, {}, {KEY_2}, {6, 7}, false, {click}},
    {"digit_with_fewer_left", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {KEY_2}, {0}, false, {click}},
    {"same_digit_again_changes_nothing", 1, {}, {8, 9}, {KEY_2}, {8, 9}, false, {}},
    {"up_adds_the_highest_left", 1, {9}, {}, {KEY_UP}, {8}, false, {click}},
    {"up_stops_at_the_limit", 1, {}, {}, {KEY_UP, KEY_UP, KEY_UP}, {8, 9}, false, {click}},
    {"down_puts_back_the_lowest", 2, {}, {3, 12, 14}, {KEY_DOWN}, {12, 14}, false, {click}},
    {"down_at_none_does_nothing", 1, {}, {}, {KEY_DOWN}, {}, false, {}},
    {"down_puts_back_the_last", 1, {}, {9}, {KEY_DOWN}, {}, false, {click}},
    {"space_takes", 1, {}, {8, 9}, {KEY_SPACE}, {}, true, {pick}},
    {"digit_then_space", 3, {}, {}, {KEY_1, KEY_SPACE}, {}, true, {click, pick}},
    {"space_with_nothing_chosen_does_nothing", 1, {}, {}, {KEY_SPACE}, {}, false, {}},
};

class tree_keys : public game_fixture, public testing::WithParamInterface<tree_case> {};

TEST_P(tree_keys, choose_and_take) {
  const tree_case &p = GetParam();
  lc::reset(p.level);
  for (int s : p.picked) lc::arr[s] = 2;
  for (int s : p.selected) lc::arr[s] = 1;
  lc::balls = lc::total - static_cast<int>(p.picked.size());
  lc::cnt = static_cast<int>(p.selected.size());
  mouse_x = 700, mouse_y = 100;
  for (int k : p.presses) keys({k});
  EXPECT_TRUE(lc::match_frame());
  EXPECT_EQ(lc::player == 2, p.took);
  if (!p.took) EXPECT_EQ(chosen(), p.after);
  EXPECT_EQ(sounds(), p.sounds);
  EXPECT_TRUE(lc::keyed) << "the focus shows";
}

INSTANTIATE_TEST_SUITE_P(cases, tree_keys, testing::ValuesIn(tree_cases),
                         [](const testing::TestParamInfo<tree_case> &i) { return i.param.name; });

class keys_on : public game_fixture {};

// No turn to play: the level is won or lost, or the computer moves in this
// step; a button has the focus: Space presses it, not the tree.
TEST_F(keys_on, the_tree_only_in_the_players_turn) {
  struct when {
    const char *name;
    void (*set)();
    int key;
  };
  const when cases[] = {
      {"lost", [] { lc::computer = 0; }, KEY_2},
      {"won_on_level_3", [] { lc::reset(3), lc::player1 = 0; }, KEY_2},
      {"computer_moves_next", [] { lc::player = 2, lc::cnt = 1; }, KEY_1},
  };
  for (const when &w : cases) {
    SCOPED_TRACE(w.name);
    lc::reset(1);
    w.set();
    seams::clear();
    keys({w.key});
    EXPECT_TRUE(lc::match_frame());
    EXPECT_TRUE(chosen().empty());
    std::vector<std::string> heard = sounds();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), click), 0);
  }
}

// Tab moves to the buttons: Space then presses the one focused (Restart
// sets the level up again), and the rules show while Rules has the focus.
TEST_F(keys_on, tab_reaches_the_matchs_buttons) {
  lc::reset(1);
  mouse_x = 700, mouse_y = 100;
  keys({KEY_2, KEY_TAB});
  EXPECT_TRUE(lc::match_frame());
  EXPECT_EQ(chosen(), (std::vector<int>{8, 9}));
  EXPECT_EQ(picture_at(lc::ref, 742, 347), lc::dat_bitmap(DAT_RULES_SCREEN)) << "Rules focused";
  keys({KEY_TAB, KEY_SPACE});
  seams::clear();
  EXPECT_TRUE(lc::match_frame());
  EXPECT_TRUE(chosen().empty()) << "restarted";
  EXPECT_EQ(sounds(), std::vector<std::string>{click});
  EXPECT_EQ(seams::rests, (std::vector<unsigned>{200, 10}));
  keys({KEY_TAB, KEY_SPACE});  // Back
  EXPECT_FALSE(lc::match_frame());
}

// The focus, and the hint of the keys, show once a key is pressed; the mouse
// moved or pressed puts the screen back as the mouse plays it.
TEST_F(keys_on, the_focus_comes_with_a_key_and_goes_with_the_mouse) {
  lc::reset(2);
  mouse_x = 700, mouse_y = 100;
  EXPECT_TRUE(lc::match_frame());
  EXPECT_TRUE(lc::match_frame());  // the arrow goes where the input step saw the mouse
  EXPECT_NE(picture_at(lc::ref, 645, 450), lc::keynote[2]);
  EXPECT_EQ(picture_at(lc::ref, 700, 100), lc::cur);
  keys({KEY_TAB});
  EXPECT_TRUE(lc::match_frame());
  EXPECT_EQ(picture_at(lc::ref, 645, 450), lc::keynote[2]) << "the keys' hint";
  EXPECT_NE(picture_at(lc::ref, 700, 100), lc::cur) << "no arrow while the keys play";
  mouse_x = 701;
  EXPECT_TRUE(lc::match_frame());
  EXPECT_FALSE(lc::keyed);
  EXPECT_EQ(picture_at(lc::ref, 645, 450), lc::dat_bitmap(DAT_GAME_BACKGROUND));
}

// Moving the mouse, or pressing its button where it rests, puts the focus
// away; a key pressed while the mouse rests keeps it.
TEST_F(keys_on, the_mouse_moved_or_pressed_in_place_puts_the_focus_away) {
  struct mouse_case {
    const char *name;
    int dx;
    int button;
    bool keyed;
  };
  const mouse_case cases[] = {
      {"resting", 0, 0, true}, {"moved", 1, 0, false}, {"pressed_in_place", 0, 1, false}};
  for (const mouse_case &c : cases) {
    SCOPED_TRACE(c.name);
    lc::reset(1);
    lc::keyed = false;
    mouse_x = 700, mouse_y = 100, mouse_b = 0;
    keys({KEY_TAB});
    EXPECT_TRUE(lc::match_frame());
    ASSERT_TRUE(lc::keyed);
    mouse_x += c.dx;
    mouse_b = c.button;
    EXPECT_TRUE(lc::match_frame());
    mouse_b = 0;
    EXPECT_EQ(lc::keyed, c.keyed);
    EXPECT_EQ(picture_at(lc::ref, 645, 450) == lc::keynote[1], c.keyed) << "the keys' hint";
  }
}

// Enter in a match restarts the level, as R does, whatever has the focus;
// in a game played by the mouse it shows no focus.
TEST_F(keys_on, enter_in_a_match_restarts_and_shows_no_focus) {
  for (bool focused : {false, true}) {
    SCOPED_TRACE(focused ? "Back focused" : "mouse game");
    lc::reset(1);
    lc::keyed = false;
    mouse_x = 700, mouse_y = 100;
    if (focused) {
      keys({KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB});  // shown on the tree, then Rules, Restart, Back
      EXPECT_TRUE(lc::match_frame());
    }
    lc::arr[9] = 1, lc::cnt = 1;
    seams::clear();
    key[KEY_ENTER] = 1;
    keys({KEY_ENTER});
    EXPECT_TRUE(lc::match_frame()) << "still in the match";
    key[KEY_ENTER] = 0;
    EXPECT_TRUE(chosen().empty()) << "restarted";
    EXPECT_EQ(lc::keyed, focused);
    EXPECT_TRUE(sounds().empty()) << "no button pressed";
  }
}

// Space on a focused button presses that button only: the choice on the
// tree stays chosen, not taken.
TEST_F(keys_on, space_on_a_button_leaves_the_choice_on_the_tree) {
  lc::reset(1);
  mouse_x = 700, mouse_y = 100;
  keys({KEY_2, -KEY_TAB});  // chosen; then Shift+Tab from the tree round to the web link
  EXPECT_TRUE(lc::match_frame());
  keys({KEY_SPACE});
  EXPECT_TRUE(lc::match_frame());
  EXPECT_EQ(seams::wait_spawned(), 1u) << "the link opened";
  EXPECT_EQ(lc::player, 1) << "no take";
  EXPECT_EQ(chosen(), (std::vector<int>{8, 9}));
}

// Tab to Rules shows the rules over the match, with the focus and the keys'
// hint over them; Space or Enter puts them away (the focus stays on Rules)
// and acts on nothing behind them; Space brings them back.
TEST_F(keys_on, rules_over_a_match_by_the_keys) {
  auto rules_up = [] { return picture_at(lc::ref, 742, 347) == lc::dat_bitmap(DAT_RULES_SCREEN); };
  auto ring_on_rules = [] { return picture_at(lc::ref, 19, 334) == lc::ring; };
  lc::reset(1);
  mouse_x = 700, mouse_y = 100;
  keys({KEY_2, KEY_TAB});
  EXPECT_TRUE(lc::match_frame());
  EXPECT_TRUE(rules_up());
  EXPECT_TRUE(ring_on_rules()) << "the focus over the rules";
  EXPECT_EQ(picture_at(lc::ref, 645, 450), lc::keynote[1]) << "the hint over the rules";
  seams::clear();
  keys({KEY_SPACE});
  EXPECT_TRUE(lc::match_frame());
  EXPECT_FALSE(rules_up());
  EXPECT_TRUE(ring_on_rules());
  keys({KEY_SPACE});
  EXPECT_TRUE(lc::match_frame());
  EXPECT_TRUE(rules_up()) << "Space again";
  key[KEY_ENTER] = 1;
  keys({KEY_ENTER});
  EXPECT_TRUE(lc::match_frame());
  EXPECT_TRUE(lc::match_frame()) << "Enter still held";
  key[KEY_ENTER] = 0;
  EXPECT_FALSE(rules_up());
  EXPECT_EQ(chosen(), (std::vector<int>{8, 9})) << "no restart behind the rules";
  EXPECT_EQ(lc::player, 1) << "no take";
  EXPECT_TRUE(sounds().empty());
  EXPECT_TRUE(lc::match_frame());
  key[KEY_ENTER] = 1;
  keys({KEY_ENTER});
  EXPECT_TRUE(lc::match_frame());
  key[KEY_ENTER] = 0;
  EXPECT_TRUE(chosen().empty()) << "with the rules away, Enter restarts";
}

// A finger sees its own hint, and the Rules button says to tap it, not to
// hover; a mouse sees the match as it always was.
TEST_F(keys_on, a_finger_sees_the_taps_hint_and_how_to_open_the_rules) {
  for (bool finger : {false, true}) {
    lc::finger = finger;
    EXPECT_TRUE(lc::match_frame());
    EXPECT_EQ(picture_at(lc::ref, 645, 450), finger ? lc::tapnote : lc::dat_bitmap(DAT_GAME_BACKGROUND));
    EXPECT_EQ(picture_at(lc::ref, 35, 368), finger ? lc::rules_tap : lc::dat_bitmap(DAT_GAME_BACKGROUND));
  }
}

// The menu: the first key shows the focus on Play; the arrows move over the
// two columns and stop at the edges, Tab goes round in reading order; Space
// or Enter presses the focused button as a click on it would.
struct menu_keys_case {
  const char *name;
  int arra;
  std::vector<int> presses;
  int rect_left, rect_top;  // the focused button's top-left, where the ring is
  int level;                // after: a level started (timers), or 0
};

const menu_keys_case menu_keys_cases[] = {
    {"first_key_shows_play", 0, {KEY_DOWN}, 230, 420, 0},
    {"down_twice_is_info", 0, {KEY_DOWN, KEY_DOWN, KEY_DOWN}, 230, 492, 0},
    {"right_is_level1", 0, {KEY_RIGHT, KEY_RIGHT}, 505, 414, 0},
    {"left_stops_at_the_edge", 0, {KEY_LEFT, KEY_LEFT}, 230, 420, 0},
    {"up_stops_at_the_top", 0, {KEY_UP, KEY_UP}, 230, 420, 0},
    {"tab_in_reading_order", 0, {KEY_TAB, KEY_TAB, KEY_TAB}, 230, 456, 0},
    {"shift_tab_goes_round_to_the_link", 0, {KEY_TAB, -KEY_TAB}, 632, 565, 0},
    {"enter_presses_level1", 0, {KEY_TAB, KEY_TAB, KEY_ENTER}, 0, 0, 1},
    {"space_on_open_level2", 2, {KEY_TAB, KEY_DOWN, KEY_RIGHT, KEY_SPACE}, 0, 0, 2},
    {"locked_level2_takes_the_focus_and_starts_nothing", 0, {KEY_TAB, KEY_DOWN, KEY_RIGHT, KEY_SPACE}, 505, 453,
     0},
    // The first press only shows where the focus is: it presses nothing.
    {"first_space_only_shows_play", 0, {KEY_SPACE}, 230, 420, 0},
    {"first_enter_only_shows_play", 0, {KEY_ENTER}, 230, 420, 0},
    {"tab_goes_round_to_play", 0, {KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB},
     230, 420, 0},
    {"right_stops_at_the_rows_end", 0, {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}, 505, 414, 0},
    {"down_reaches_exit_and_stops", 0, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN}, 310, 555, 0},
    {"right_of_exit_is_the_link", 0, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_RIGHT}, 632, 565, 0},
};

class menu_keys : public game_fixture, public testing::WithParamInterface<menu_keys_case> {
 protected:
  void SetUp() override {
    game_fixture::SetUp();
    lc::esc_from_before = false;
    seams::on_install_int = [] { key[KEY_ESC] = 1; };  // a match leaves at once
  }
};

TEST_P(menu_keys, focus_and_press) {
  const menu_keys_case &p = GetParam();
  lc::arra = p.arra;
  lc::reset(3);
  mouse_x = 100, mouse_y = 100;
  EXPECT_TRUE(lc::menu_frame());
  for (int k : p.presses) {
    keys({k});  // Shift held at the press, let go before the frame
    EXPECT_TRUE(lc::menu_frame());
    key[KEY_ESC] = 0;
  }
  if (p.level) {
    EXPECT_EQ(seams::timers, 1);
    EXPECT_EQ(lc::level, p.level);
    EXPECT_EQ(sounds(), std::vector<std::string>{click});
  } else {
    EXPECT_EQ(seams::timers, 0);
    EXPECT_TRUE(sounds().empty());
    // The ring's top-left corner, 5 pixels outside the button.
    EXPECT_EQ(picture_at(screen, p.rect_left - 3, p.rect_top - 3), lc::ring);
    EXPECT_NE(picture_at(screen, 100, 100), lc::cur) << "no arrow while the keys play";
  }
}

INSTANTIATE_TEST_SUITE_P(cases, menu_keys, testing::ValuesIn(menu_keys_cases),
                         [](const testing::TestParamInfo<menu_keys_case> &i) { return i.param.name; });

// Space opens the rules screen; there the focus is on Back, and Space
// leaves it; a mouse press in the menu puts the focus away.
TEST_F(keys_on, information_screens_by_keys) {
  lc::esc_from_before = false;
  mouse_x = 100, mouse_y = 100;
  keys({KEY_TAB, KEY_TAB, KEY_TAB, KEY_SPACE, KEY_SPACE});
  EXPECT_TRUE(lc::menu_frame());
  EXPECT_TRUE(lc::menu_frame());
  EXPECT_TRUE(lc::menu_frame());
  EXPECT_EQ(sounds(), (std::vector<std::string>{click, click})) << "Rules, then its Back";
  EXPECT_EQ(picture_at(screen, 100, 100), lc::dat_bitmap(DAT_MENU_BACKGROUND));
  mouse_b = 1;
  mouse_x = 110;
  EXPECT_TRUE(lc::menu_frame());
  EXPECT_FALSE(lc::keyed);
}

// The gamepad, read below its device: Allegro's joystick state as the
// platform's driver leaves it, turned into the focus's moves and presses.
struct pad_state {
  int stick;       // which stick is pushed, -1 none
  int x, y;        // -1, 0, 1
  bool a, b, start;
};

void set_pad(const pad_state &s) {
  num_joysticks = 1;
  joy[0].num_sticks = 3;
  joy[0].num_buttons = 12;
  for (int i = 0; i < 3; i++) {
    joy[0].stick[i].num_axis = 2;
    for (int a = 0; a < 2; a++) joy[0].stick[i].axis[a].d1 = joy[0].stick[i].axis[a].d2 = 0;
  }
  // Stick 1 is a trigger pair, resting at one end: it never steers.
  joy[0].stick[1].axis[0].d1 = 1;
  if (s.stick >= 0) {
    joy[0].stick[s.stick].axis[0].d1 = s.x < 0, joy[0].stick[s.stick].axis[0].d2 = s.x > 0;
    joy[0].stick[s.stick].axis[1].d1 = s.y < 0, joy[0].stick[s.stick].axis[1].d2 = s.y > 0;
  }
  for (int b = 0; b < 12; b++) joy[0].button[b].b = 0;
  // An Xbox-style pad, as Linux's and Windows' drivers number it.
  joy[0].button[0].b = s.a;
  joy[0].button[1].b = s.b;
  joy[0].button[7].b = s.start;
}

TEST_F(keys_on, gamepad_moves_chooses_takes_and_goes_back) {
  const pad_state rest = {-1, 0, 0, false, false, false};
  lc::reset(1);
  mouse_x = 700, mouse_y = 100;
  set_pad(rest);
  EXPECT_TRUE(lc::match_frame());  // the first look learns how the pad rests
  set_pad({0, 0, -1, false, false, false});  // left stick up: one more
  EXPECT_TRUE(lc::match_frame());
  EXPECT_TRUE(lc::match_frame());  // still held: no repeat yet
  EXPECT_EQ(chosen(), std::vector<int>{9});
  set_pad(rest);
  EXPECT_TRUE(lc::match_frame());
  set_pad({2, 0, -1, false, false, false});  // the D-pad's up (a stick too)
  EXPECT_TRUE(lc::match_frame());
  EXPECT_EQ(chosen(), (std::vector<int>{8, 9}));
  EXPECT_EQ(picture_at(lc::ref, 645, 450), lc::padnote) << "the gamepad's hint";
  set_pad({-1, 0, 0, true, false, false});  // A takes
  EXPECT_TRUE(lc::match_frame());
  EXPECT_EQ(lc::player, 2);
  set_pad(rest);
  EXPECT_TRUE(lc::match_frame());  // the computer's move
  lc::reset(1);
  set_pad({-1, 0, 0, false, false, true});  // Start: the level afresh, held
  lc::arr[5] = 1, lc::cnt = 1;
  EXPECT_TRUE(lc::match_frame());
  EXPECT_TRUE(chosen().empty());
  set_pad({-1, 0, 0, false, true, false});  // B: back
  EXPECT_FALSE(lc::match_frame());
  num_joysticks = 0;
}

// A stick held: one move at once, then a repeat after 400 ms and every
// 150 ms after that, as a held arrow key.
TEST_F(keys_on, a_held_stick_repeats_after_400_ms_then_every_150) {
  const pad_state rest = {-1, 0, 0, false, false, false}, down = {0, 0, 1, false, false, false};
  lc::menu_focus.at = 0;
  lc::esc_from_before = false;
  mouse_x = 100, mouse_y = 100;
  set_pad(rest);
  seams::now_ms = 1000;
  EXPECT_TRUE(lc::menu_frame());
  keys({KEY_TAB});  // the focus shows on Play
  EXPECT_TRUE(lc::menu_frame());
  struct at {
    int ms, focus;
  };
  // Down moves two targets a row: Play 0, Rules 2, Info 4, Exit 6.
  const at held[] = {{0, 2}, {399, 2}, {400, 4}, {549, 4}, {550, 6}};
  set_pad(down);
  for (const at &a : held) {
    seams::now_ms = 2000 + a.ms;
    EXPECT_TRUE(lc::menu_frame());
    EXPECT_EQ(lc::menu_focus.at, a.focus) << a.ms << " ms after the push";
  }
  set_pad(rest);
  num_joysticks = 0;
}

// M turns the sound off and on, on any screen; the choice is kept beside
// the progress file, and a missing or damaged file means on.
TEST_F(keys_on, m_turns_the_sound_off_and_keeps_it) {
  scratch_dir dir;
  lc::read_sound();
  EXPECT_FALSE(lc::muted_now);
  keys({KEY_M});
  EXPECT_TRUE(lc::menu_frame());
  EXPECT_TRUE(lc::muted_now);
  EXPECT_EQ(file_bytes("images/sound.txt"), "off");
  EXPECT_EQ(picture_at(screen, 770, 14), lc::muted) << "the mark";
  EXPECT_FALSE(lc::keyed) << "M is no focus key";
  keys({KEY_M});
  EXPECT_TRUE(lc::match_frame());
  EXPECT_FALSE(lc::muted_now);
  EXPECT_EQ(file_bytes("images/sound.txt"), "on");
  EXPECT_EQ(seams::volumes, (std::vector<int>{255, 0, 255}));
  struct kept {
    const char *text;
    bool off;
  };
  for (const kept &k : {kept{"off", true}, kept{"off\n", true}, kept{"on", false}, kept{"of", false},
                        kept{"\x01\xff", false}, kept{"", false}}) {
    write_file("images/sound.txt", k.text);
    lc::read_sound();
    EXPECT_EQ(lc::muted_now, k.off) << k.text;
  }
}

// The rules over a match are read out whenever they come up: by the
// mouse's hover, a finger's tap, or the keys' focus on Rules.
TEST_F(keys_on, the_rules_over_a_match_are_said_each_time_they_show) {
  auto rules_said = [] {
    return std::count_if(seams::said.begin(), seams::said.end(),
                         [](const std::string &line) { return line.find(lc::rules_said) != std::string::npos; });
  };
  lc::reset(1);
  mouse_x = 700, mouse_y = 100;
  EXPECT_TRUE(lc::match_frame());
  mouse_x = 60, mouse_y = 350;  // over Rules
  EXPECT_TRUE(lc::match_frame());
  EXPECT_TRUE(lc::match_frame());
  EXPECT_EQ(rules_said(), 1);
  mouse_x = 700, mouse_y = 100;
  EXPECT_TRUE(lc::match_frame());
  EXPECT_TRUE(lc::match_frame());  // the pointer the input step saw has left Rules
  keys({KEY_TAB, KEY_TAB});  // the focus shows on the tree, then Rules
  EXPECT_TRUE(lc::match_frame());
  EXPECT_TRUE(lc::match_frame());
  EXPECT_EQ(rules_said(), 2);
}

// What a screen reader is told: the screen that opened, the focus as it
// moves, and in a match the level, each take, the choice and the end.
TEST_F(keys_on, sentences_through_a_level) {
  lc::arra = 2;
  lc::esc_from_before = false;
  mouse_x = 100, mouse_y = 100;
  lc::open_menu();
  EXPECT_TRUE(lc::menu_frame());
  keys({KEY_TAB, KEY_TAB, KEY_TAB, KEY_DOWN, KEY_RIGHT});
  EXPECT_TRUE(lc::menu_frame());
  EXPECT_EQ(seams::said, (std::vector<std::string>{"Main menu. Level 3 is locked.", "Level 3, locked"}));
  seams::said.clear();

  lc::level = 1;
  lc::open_match();
  EXPECT_TRUE(lc::match_frame());
  keys({KEY_1});
  EXPECT_TRUE(lc::match_frame());
  keys({KEY_SPACE});
  EXPECT_TRUE(lc::match_frame());  // takes
  EXPECT_TRUE(lc::match_frame());  // the computer answers
  EXPECT_TRUE(lc::match_frame());
  EXPECT_EQ(seams::said, (std::vector<std::string>{
                             "Level 1. 10 cherries on the tree. Take 1 to 2. The cherry tree",
                             "1 selected.",
                             "You took 1. 9 cherries left.",
                             "The computer took 2. 7 cherries left. Take 1 to 2.",
                         }));
  seams::said.clear();
  // The last cherry.
  for (int s = 0; s < 9; s++) lc::arr[s] = 2;
  lc::arr[9] = 0;
  lc::balls = 1;
  EXPECT_TRUE(lc::match_frame());
  seams::said.clear();
  keys({KEY_1, KEY_SPACE});  // chosen and taken in one step
  EXPECT_TRUE(lc::match_frame());
  EXPECT_TRUE(lc::match_frame());
  EXPECT_TRUE(lc::match_frame());
  EXPECT_EQ(seams::said, (std::vector<std::string>{"You took 1. It was the last cherry: level 1 won!",
                                                   "Level 2. 15 cherries on the tree. Take 1 to 3."}));
}

}  // namespace
