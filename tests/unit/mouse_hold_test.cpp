// The Windows mouse's held-back button changes (src/win/wmhold.c, ours, which
// the Windows build copies into Allegro's tree from packaging/windows/allegro):
// what a game that polls the mouse once a frame is shown, read after read,
// with the input thread's timer firing when the hold asks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "wmhold.h"

namespace {

enum { MOVE_X = 0, MOVE_Y = 4, BUTTON_0 = 12 };  // DirectInput's offsets

MOUSE_HOLD_EVENT button(unsigned time, bool down) { return {0, down, BUTTON_0, down ? 0x80 : 0, time}; }
MOUSE_HOLD_EVENT press(unsigned time) { return button(time, true); }
MOUSE_HOLD_EVENT release(unsigned time) { return button(time, false); }

struct read {
  unsigned at;  // when the input thread reads them
  std::vector<MOUSE_HOLD_EVENT> events;
};

// A read of n movement events (x and y in turn) that happened just before
// it; each move's distance is a number of its own, to tell them apart.
read moves(unsigned at, int n, std::vector<MOUSE_HOLD_EVENT> before = {},
           std::vector<MOUSE_HOLD_EVENT> after = {}) {
  static int serial = 0;
  read r{at, before};
  for (int i = 0; i < n; i++) r.events.push_back({-1, 0, i % 2 ? MOVE_Y : MOVE_X, ++serial, at - 1});
  r.events.insert(r.events.end(), after.begin(), after.end());
  return r;
}

struct shown {
  unsigned at;
  bool down;
  bool operator==(const shown &o) const { return at == o.at && down == o.down; }
};

std::ostream &operator<<(std::ostream &out, const shown &s) {
  return out << (s.down ? "down at " : "up at ") << s.at;
}

// Every second change of a bouncing button from `at`, step ms apart.
std::vector<shown> clicks(unsigned at, unsigned step, int changes) {
  std::vector<shown> out;
  for (int i = 0; i < changes; i++) out.push_back({at + i * step, i % 2 == 0});
  return out;
}

struct hold_case {
  const char *name;
  std::vector<read> reads;
  std::vector<shown> button;  // when the game is shown each change of the button
};

const hold_case cases[] = {
    {"prompt_click_as_it_came", {{0, {press(0)}}, {100, {release(100)}}}, {{0, true}, {100, false}}},
    // A tap on a touchpad: the game, looking once a frame, must see it.
    {"two_prompt_reads_5_ms_apart", {{0, {press(0)}}, {5, {release(5)}}}, {{0, true}, {50, false}}},
    // The game counts a double click when the second press comes within
    // 120 ms of the first release: read late, both clicks keep their gaps.
    {"batched_double_click_110_ms_gap",
     {{300, {press(0), release(60), press(170), release(230)}}},
     {{300, true}, {360, false}, {470, true}, {530, false}}},
    {"batched_clicks_200_ms_apart_stay_two",
     {{400, {press(0), release(50), press(250), release(300)}}},
     {{400, true}, {450, false}, {650, true}, {700, false}}},
    {"long_press_read_late_shows_250_ms", {{1000, {press(0), release(900)}}}, {{1000, true}, {1250, false}}},
    // A long press read late holds its release back for 250 ms; meanwhile a
    // fast mouse (1000 reports a second) presses, moves 600 times, releases.
    {"press_600_moves_release_during_a_hold",
     [] {
       std::vector<read> r = {{270, {press(0), release(260)}}};
       for (unsigned at = 280; at <= 510; at += 10)
         r.push_back(moves(at, 25, at == 280 ? std::vector<MOUSE_HOLD_EVENT>{press(275)} : std::vector<MOUSE_HOLD_EVENT>{},
                           at == 510 ? std::vector<MOUSE_HOLD_EVENT>{release(505)} : std::vector<MOUSE_HOLD_EVENT>{}));
       return r;
     }(),
     {{270, true}, {520, false}, {570, true}, {800, false}}},
    // 40 changes 1 ms apart: more than a button can hold back. Each shows
    // 50 ms until the queue is full; then changes go in pairs, and the
    // button ends as it was left.
    {"bouncing_button_ends_as_left",
     [] {
       read r{100, {}};
       for (unsigned i = 0; i < 40; i++) r.events.push_back(button(50 + i, i % 2 == 0));
       return std::vector<read>{r};
     }(),
     clicks(100, 50, MOUSE_HOLD_QUEUE)},
};

struct applied {
  unsigned at;
  MOUSE_HOLD_EVENT event;
};

// The input thread: each read at its time, and the hold's timer whenever it
// is due before the next read and after the last.
std::vector<applied> play(const std::vector<read> &reads) {
  MOUSE_HOLD hold;
  std::memset(&hold, 0, sizeof hold);
  std::vector<applied> out;
  long timer = -1;
  int calls = 0;
  auto call = [&](unsigned now, const std::vector<MOUSE_HOLD_EVENT> &in) {
    std::vector<MOUSE_HOLD_EVENT> apply(in.size() + MOUSE_HOLD_BUTTONS);
    int n = _win_mouse_hold(&hold, in.data(), static_cast<int>(in.size()), now, apply.data());
    for (int i = 0; i < n; i++) out.push_back({now, apply[i]});
    int wait = _win_mouse_hold_wait(&hold, now);
    timer = wait < 0 ? -1 : static_cast<long>(now) + wait;
    calls++;
  };
  for (const read &r : reads) {
    while (timer >= 0 && timer < r.at) call(timer, {});
    call(r.at, r.events);
  }
  while (timer >= 0 && calls < 10000) call(timer, {});
  EXPECT_EQ(timer, -1) << "the timer never stops";
  return out;
}

class mouse_hold : public testing::TestWithParam<hold_case> {};

TEST_P(mouse_hold, shows_each_change_and_moves_at_once) {
  const hold_case &c = GetParam();
  std::vector<applied> out = play(c.reads);

  std::vector<shown> button;
  for (const applied &a : out)
    if (a.event.button == 0) button.push_back({a.at, a.event.down != 0});
  EXPECT_EQ(button, c.button);

  // The arrow goes where the mouse went at once: every move is applied in
  // the read that brought it, none is lost or held.
  size_t moves = 0;
  for (const read &r : c.reads)
    for (const MOUSE_HOLD_EVENT &e : r.events) {
      if (e.button >= 0) continue;
      moves++;
      bool now = false;
      for (const applied &a : out) now = now || (a.event.button < 0 && a.event.data == e.data && a.at == r.at);
      EXPECT_TRUE(now) << "a move read at " << r.at << " was not applied then";
    }
  size_t applied_moves = 0;
  for (const applied &a : out) applied_moves += a.event.button < 0;
  EXPECT_EQ(applied_moves, moves);
}

INSTANTIATE_TEST_SUITE_P(reads, mouse_hold, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<hold_case> &i) { return std::string(i.param.name); });

}  // namespace
