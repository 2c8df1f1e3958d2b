#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "match/match.h"

namespace {

// One row of the pyramid. Fruit i of the row (from 0) stands at x0 + i * w,
// is drawn at drawn_x0 + i * w and is hit from xlo + i * w to xhi + i * w,
// both included.
struct row {
  int level, first_slot, fruit;
  float x0, y;
  int drawn_x0, drawn_y;
  int xlo, xhi, ylo, yhi;
};

const row rows[] = {
    {1, 0, 4, 225, 455, 225, 455, 226, 304, 482, 529},
    {1, 4, 3, 265, 406.25f, 265, 406, 266, 344, 433, 481},
    {1, 7, 2, 305, 357.5f, 305, 357, 306, 384, 384, 432},
    {1, 9, 1, 345, 308.75f, 345, 308, 346, 424, 336, 383},
    {2, 0, 5, 233, 470, 233, 470, 234, 296, 492, 529},
    {2, 5, 4, 265, 431, 265, 431, 266, 328, 453, 490},
    {2, 9, 3, 297, 392, 297, 392, 298, 360, 414, 451},
    {2, 12, 2, 329, 353, 329, 353, 330, 392, 375, 412},
    {2, 14, 1, 361, 314, 361, 314, 362, 424, 336, 373},
    {3, 0, 6, 238.5f, 480.3125f, 238, 480, 239, 291, 498, 529},
    {3, 6, 5, 265, 448.015625f, 265, 448, 266, 317, 466, 497},
    {3, 11, 4, 291.5f, 415.71875f, 291, 415, 292, 344, 434, 465},
    {3, 15, 3, 318, 383.421875f, 318, 383, 319, 370, 401, 433},
    {3, 18, 2, 344.5f, 351.125f, 344, 351, 345, 397, 369, 400},
    {3, 20, 1, 371, 318.828125f, 371, 318, 372, 423, 337, 368},
};

struct geometry {
  int level;
  float w, h, v;
  int drawn_w, drawn_h;
};
const geometry geometries[] = {
    {1, 80, 75, 26.25f, 80, 75},
    {2, 64, 60, 21, 64, 60},
    {3, 53, 49.6875f, 17.390625f, 53, 49},
};

const geometry &geometry_of(int level) { return geometries[level - 1]; }

std::string name_of(const row &r) {
  return "level" + std::to_string(r.level) + "_slots" + std::to_string(r.first_slot) + "_" +
         std::to_string(r.first_slot + r.fruit - 1);
}

class pyramid : public game_fixture {};

TEST_F(pyramid, layout_per_level) {
  for (const geometry &g : geometries) {
    SCOPED_TRACE(g.level);
    EXPECT_EQ(lc::layout(g.level), g.v);
    EXPECT_EQ(lc::width, g.w);
    EXPECT_EQ(lc::height, g.h);
    EXPECT_EQ(lc::strt, 530);
  }
}

class pyramid_row : public game_fixture, public testing::WithParamInterface<row> {};

// Slot walk and cell formula: every value here is exact in single precision.
TEST_P(pyramid_row, cells_stand_where_the_layout_puts_them) {
  const row &p = GetParam();
  float v = lc::layout(p.level);
  int n = p.level + 3, s = 0;
  for (int r = 1; r <= n; r++)
    for (int c = r; c <= n; c++, s++) {
      if (s < p.first_slot || s >= p.first_slot + p.fruit) continue;
      lc::cell k = lc::cell_at(r, c, v);
      EXPECT_EQ(k.x, p.x0 + (s - p.first_slot) * geometry_of(p.level).w) << "slot " << s;
      EXPECT_EQ(k.y, p.y) << "slot " << s;
    }
}

// Each fruit drawn alone (the others picked): its rectangle in ref is exactly
// the truncated position and size, no pixel more or less.
TEST_P(pyramid_row, fruit_are_drawn_at_the_truncated_rectangle) {
  const row &p = GetParam();
  const geometry &g = geometry_of(p.level);
  lc::reset(p.level);
  for (int i = 0; i < p.fruit; i++) {
    int s = p.first_slot + i;
    SCOPED_TRACE("slot " + std::to_string(s));
    for (int t = 0; t < lc::total; t++) lc::arr[t] = t == s ? 0 : 2;
    clear_to_color(lc::ref, 0);
    lc::redraw(0, 0);
    int left = p.drawn_x0 + i * static_cast<int>(g.w), top = p.drawn_y;
    int right = left + g.drawn_w - 1, bottom = top + g.drawn_h - 1;
    EXPECT_EQ(picture_at(lc::ref, left, top), lc::egg);
    EXPECT_EQ(picture_at(lc::ref, right, bottom), lc::egg);
    EXPECT_EQ(picture_at(lc::ref, left - 1, top), nullptr);
    EXPECT_EQ(picture_at(lc::ref, left, top - 1), nullptr);
    EXPECT_EQ(picture_at(lc::ref, right + 1, bottom), nullptr);
    EXPECT_EQ(picture_at(lc::ref, right, bottom + 1), nullptr);
  }
}

// The hit zone's integer bounds: its corners hit, one pixel past any edge
// does not hit this slot.
TEST_P(pyramid_row, hit_zones_have_strict_float_bounds) {
  const row &p = GetParam();
  lc::reset(p.level);
  int w = static_cast<int>(geometry_of(p.level).w);
  for (int i = 0; i < p.fruit; i++) {
    int s = p.first_slot + i;
    SCOPED_TRACE("slot " + std::to_string(s));
    int xlo = p.xlo + i * w, xhi = p.xhi + i * w, xmid = (xlo + xhi) / 2, ymid = (p.ylo + p.yhi) / 2;
    EXPECT_EQ(lc::slot_at(xlo, p.ylo), s);
    EXPECT_EQ(lc::slot_at(xhi, p.ylo), s);
    EXPECT_EQ(lc::slot_at(xlo, p.yhi), s);
    EXPECT_EQ(lc::slot_at(xhi, p.yhi), s);
    EXPECT_NE(lc::slot_at(xlo - 1, ymid), s);
    EXPECT_NE(lc::slot_at(xhi + 1, ymid), s);
    EXPECT_NE(lc::slot_at(xmid, p.ylo - 1), s);
    EXPECT_NE(lc::slot_at(xmid, p.yhi + 1), s);
  }
}

INSTANTIATE_TEST_SUITE_P(worked_layout, pyramid_row, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<row> &i) { return name_of(i.param); });

struct edge_point {
  int level, x, y, slot;
};

TEST_F(pyramid, edge_points) {
  const edge_point points[] = {
      {1, 305, 500, -1},  // shared edge of slots 0 and 1
      {1, 306, 500, 1},
      {1, 250, 470, -1},  // top strip of slot 0, no fruit above
      {1, 300, 470, 4},   // top strip of slot 0, under slot 4
      {1, 400, 335, -1},  // upper edge of the top fruit
      {1, 400, 336, 9},
      {2, 300, 491, -1},  // shared edge of rows 1 and 2
      {3, 238, 500, -1},  // drawn, but left of x = 238.5
      {3, 239, 500, 0},
      {3, 291, 500, 0},   // right of the drawn fruit, left of 291.5
      {3, 292, 500, 1},
  };
  for (const edge_point &p : points) {
    lc::reset(p.level);
    EXPECT_EQ(lc::slot_at(p.x, p.y), p.slot) << "level " << p.level << " (" << p.x << ", " << p.y << ")";
  }
}

// Every point of the window, against every cell: never two fruit, never
// outside the pyramid's box, and slot_at names the one that is hit.
TEST_F(pyramid, hit_zones_never_overlap) {
  for (int level = 1; level <= 3; level++) {
    lc::reset(level);
    float v = lc::layout(level);
    int n = level + 3, seen = 0;
    for (int y = 0; y < 600; y++)
      for (int x = 0; x < 800; x++) {
        int hit = -1, count = 0, s = 0;
        for (int r = 1; r <= n; r++)
          for (int c = r; c <= n; c++, s++)
            if (lc::hits(lc::cell_at(r, c, v), v, x, y)) hit = s, count++;
        ASSERT_LE(count, 1) << "level " << level << " (" << x << ", " << y << ")";
        ASSERT_EQ(lc::slot_at(x, y), hit) << "level " << level << " (" << x << ", " << y << ")";
        if (hit >= 0) {
          seen |= 1 << hit;
          ASSERT_TRUE(x >= 226 && x <= 556 && y >= 336 && y <= 529) << x << ", " << y;
        }
      }
    EXPECT_EQ(seen, (1 << lc::total) - 1) << "level " << level;
  }
}

struct look {
  int state;
  bool pointer_on;
  BITMAP **picture;  // nullptr: nothing drawn
};

// The picture each slot gets by its state and the pointer, over a whole
// level-3 pyramid with every combination present.
TEST_F(pyramid, each_fruit_drawn_by_state_and_pointer) {
  const look looks[] = {
      {0, false, &lc::egg}, {0, true, &lc::egg2}, {1, false, &lc::egg3},
      {1, true, &lc::egg3}, {2, false, nullptr},  {2, true, nullptr},
  };
  for (const look &l : looks) {
    SCOPED_TRACE("state " + std::to_string(l.state) + (l.pointer_on ? ", pointer on" : ", pointer off"));
    lc::reset(3);
    for (int pointed = 0; pointed < lc::total; pointed += 7) {
      for (int s = 0; s < lc::total; s++) lc::arr[s] = s == pointed ? l.state : s % 3;
      int px = 0, py = 0;
      centre_of(pointed, px, py);
      clear_to_color(lc::ref, 0);
      if (l.pointer_on)
        lc::redraw(px, py);
      else
        lc::redraw(5, 5);
      for (int s = 0; s < lc::total; s++) {
        int x = 0, y = 0;
        centre_of(s, x, y);
        BITMAP *want = s == pointed ? (l.picture ? *l.picture : nullptr)
                       : lc::arr[s] == 0 ? lc::egg
                       : lc::arr[s] == 1 ? lc::egg3
                                         : nullptr;
        EXPECT_EQ(picture_at(lc::ref, x, y), want) << "slot " << s << ", pointer on slot " << pointed;
      }
    }
  }
}

// A pointer on the shared edge of two fruit highlights neither.
TEST_F(pyramid, pointer_on_a_shared_edge_highlights_nothing) {
  lc::reset(1);
  lc::redraw(305, 500);
  EXPECT_EQ(picture_at(lc::ref, 260, 505), lc::egg);
  EXPECT_EQ(picture_at(lc::ref, 340, 505), lc::egg);
  lc::redraw(306, 500);
  EXPECT_EQ(picture_at(lc::ref, 340, 505), lc::egg2);
  EXPECT_EQ(picture_at(lc::ref, 260, 505), lc::egg);
}

}  // namespace
