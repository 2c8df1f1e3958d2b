#include "intro/intro.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "app/app.h"
#include "fixture.h"

namespace {

const std::string loop = "loop 250 0 2000 1";
const std::string cue = "cue 255 0 1000 0";

// What one intro frame left in buf1, read in the frame's 100 ms pause.
struct seen {
  BITMAP *picture;         // away from the birds
  BITMAP *under_old_bird;  // where bird 1 stood the frame before
  BITMAP *bird[3];
  BITMAP *on_screen;
  bool cue;
  int x;  // where the flock was drawn
};

class intro : public game_fixture {
 protected:
  std::vector<seen> frames;

  // Runs the intro until a key is waiting after the given number of frames.
  void run(int count) {
    int x = lc::pos1, before = x;
    size_t sounds_before = 0;
    seams::on_keypressed = [&] { return static_cast<int>(frames.size()) >= count; };
    seams::on_rest = [&](unsigned) {
      seen s = {};
      s.picture = picture_at(lc::buf1, 700, 500);
      s.under_old_bird = picture_at(lc::buf1, before, 100);
      s.bird[0] = picture_at(lc::buf1, x, 100);
      s.bird[1] = picture_at(lc::buf1, x + 45, 120);
      s.bird[2] = picture_at(lc::buf1, x, 140);
      s.on_screen = picture_at(screen, 700, 500);
      s.cue = frames.empty() ? seams::played.size() > 2 : seams::played.size() > sounds_before;
      s.x = x;
      sounds_before = seams::played.size();
      frames.push_back(s);
      before = x;
      x = lc::pos1;
    };
    lc::show_intro();
  }
};

struct stretch {
  int first, last;  // frames, from 1
  BITMAP **picture;
  bool cue;
  bool kept;  // no picture drawn: the previous frame's birds are still there
};

TEST_F(intro, pictures_and_cues_over_two_cycles) {
  const stretch stretches[] = {
      {1, 66, &lc::i1, false, false},   {67, 67, &lc::i2, true, false},
      {68, 68, &lc::i3, false, false},  {69, 69, &lc::i4, false, false},
      {70, 70, &lc::i4, false, true},   {71, 134, &lc::i1, false, false},
      {135, 135, &lc::i2, true, false}, {136, 136, &lc::i3, false, false},
      {137, 137, &lc::i4, false, false}, {138, 138, &lc::i4, false, true},
      {139, 141, &lc::i1, false, false},
  };
  run(141);
  ASSERT_EQ(frames.size(), 141u);
  for (const stretch &s : stretches)
    for (int f = s.first; f <= s.last; f++) {
      const seen &got = frames[f - 1];
      SCOPED_TRACE("frame " + std::to_string(f));
      EXPECT_EQ(got.picture, *s.picture);
      EXPECT_EQ(got.on_screen, *s.picture);
      EXPECT_EQ(got.cue, s.cue);
      if (f > 1 && s.kept) {
        EXPECT_EQ(got.under_old_bird, frames[f - 2].bird[0]);
      } else if (f > 1) {
        EXPECT_EQ(got.under_old_bird, *s.picture);
      }
    }
  EXPECT_EQ(sounds(), (std::vector<std::string>{loop, cue, cue, cue}));
  EXPECT_EQ(stopped(), (std::vector<std::string>{"loop", "cue"}));
  EXPECT_EQ(seams::rests, std::vector<unsigned>(141, 100));
}

// One wing cycle: level wings for a while, then up, up, level, level, down,
// down, level. The first cycle of the run holds the level wings one frame longer.
std::vector<BITMAP *> wing_beats(int period, int frames) {
  std::vector<BITMAP *> out;
  for (bool first = true; static_cast<int>(out.size()) < frames; first = false) {
    out.insert(out.end(), first ? period : period - 1, lc::fly2);
    for (BITMAP *b : {lc::fly1, lc::fly1, lc::fly2, lc::fly2, lc::fly3, lc::fly3, lc::fly2}) out.push_back(b);
  }
  out.resize(frames);
  return out;
}

TEST_F(intro, each_bird_beats_its_wings_in_its_own_period) {
  run(141);
  const int periods[] = {10, 15, 20};
  for (int b = 0; b < 3; b++) {
    std::vector<BITMAP *> want = wing_beats(periods[b], 141);
    for (int f = 0; f < 141; f++)
      EXPECT_EQ(frames[f].bird[b], want[f]) << "bird " << b + 1 << ", frame " << f + 1;
  }
  EXPECT_EQ(frames[10].bird[0], lc::fly1) << "bird 1 lifts its wings first on frame 11";
  EXPECT_NE(frames[9].bird[0], lc::fly1);
}

TEST_F(intro, flock_wraps_from_798_to_the_left_edge) {
  lc::pos1 = 796;
  run(4);
  std::vector<int> xs;
  for (const seen &s : frames) xs.push_back(s.x);
  EXPECT_EQ(xs, (std::vector<int>{796, 798, 0, 2}));
  EXPECT_EQ(frames[1].bird[0], lc::fly2);
  EXPECT_EQ(frames[2].bird[0], lc::fly2);
  EXPECT_EQ(frames[2].bird[1], lc::fly2);
  EXPECT_EQ(frames[2].bird[2], lc::fly2);
  EXPECT_EQ(lc::pos1, 4);
  EXPECT_EQ(lc::pos2, 100);
}

TEST_F(intro, key_waiting_on_entry) {
  run(0);
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(picture_at(lc::buf1, 700, 500), nullptr);
  EXPECT_EQ(picture_at(screen, 700, 500), nullptr);
  EXPECT_EQ(sounds(), (std::vector<std::string>{loop, cue}));
  EXPECT_EQ(stopped(), (std::vector<std::string>{"loop", "cue"}));
  EXPECT_EQ(lc::pos1, 100);
}

// Any button of a gamepad ends the intro, as any key does: the pad at rest
// lets it run, a button pressed ends it after that frame.
TEST_F(intro, a_gamepad_button_ends_it) {
  num_joysticks = 1;
  joy[0].num_sticks = 0;
  joy[0].num_buttons = 12;
  for (int b = 0; b < 12; b++) joy[0].button[b].b = 0;
  seams::on_rest = [&](unsigned) {
    frames.push_back({});
    if (frames.size() == 3) joy[0].button[3].b = 1;  // Y, which means nothing else
    if (frames.size() == 20) lc::closing = SIGTERM;  // it never ended: let the test fail, not hang
  };
  lc::show_intro();
  EXPECT_EQ(frames.size(), 3u);
  EXPECT_EQ(stopped(), (std::vector<std::string>{"loop", "cue"}));
  joy[0].button[3].b = 0;
  num_joysticks = 0;
}

struct beat {
  int from_period;  // counter as an offset from the period
  BITMAP **picture;
  int next;  // < 0: counter + 1
};

// birdie for each period, across the counter values where the picture changes.
TEST_F(intro, birdie_table) {
  const beat beats[] = {
      {-100, &lc::fly2, -1},  // counter 0 stands for "well below the period"
      {-1, &lc::fly2, -1}, {0, &lc::fly1, -1}, {1, &lc::fly1, -1}, {2, &lc::fly2, -1},
      {3, &lc::fly2, -1},  {4, &lc::fly3, -1}, {5, &lc::fly3, -1}, {6, &lc::fly2, 1},
  };
  struct placement {
    int period, dx, dy;
  };
  for (placement p : {placement{10, 0, 0}, placement{15, 45, 20}, placement{20, 0, 40}})
    for (const beat &b : beats) {
      int counter = b.from_period == -100 ? 0 : p.period + b.from_period;
      clear_to_color(lc::buf1, 0);
      lc::pos1 = 300;
      int next = lc::birdie(p.period, counter, p.dx, p.dy);
      SCOPED_TRACE("period " + std::to_string(p.period) + ", counter " + std::to_string(counter));
      EXPECT_EQ(next, b.next < 0 ? counter + 1 : b.next);
      EXPECT_EQ(picture_at(lc::buf1, 300 + p.dx, 100 + p.dy), *b.picture);
      EXPECT_EQ(picture_at(lc::buf1, 299 + p.dx, 100 + p.dy), nullptr);
      EXPECT_EQ(picture_at(lc::buf1, 300 + p.dx, 99 + p.dy), nullptr);
      EXPECT_EQ(lc::pos1, 300) << "the flock moves in show_intro, not per bird";
    }
}

}  // namespace
