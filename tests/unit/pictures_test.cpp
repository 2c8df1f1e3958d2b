// The generated pictures and archive, read the way the game reads them.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "files/files.h"
#include "tolvane.h"

namespace {

struct expected_size {
  const char *prefix;  // file name start; the first match wins
  int w, h;
  bool opaque;         // full-window pictures have no see-through pixel
};
const expected_size sizes[] = {
    {"images/cherry", 80, 75, false}, {"images/big", 80, 75, false},
    {"images/cursor", 20, 28, false}, {"images/hand", 24, 30, false},
    {"images/win", 400, 160, false},  {"images/finalwin", 400, 160, false},
    {"images/lose", 400, 160, false}, {"images/sel1", 300, 120, false},
    {"images/lock", 70, 28, false},   {"images/i", 800, 600, true},
    {"images/fly", 44, 30, false},    {"images/hint-", 152, 58, false},
    {"images/focus", 30, 30, false},  {"images/muted", 32, 32, false},
    {"images/rules-tap", 86, 16, true},
    {"images/", 44, 40, false},  // the numbers
};

const expected_size &size_of(const char *path) {
  for (const expected_size &s : sizes) {
    std::string p = path, pre = s.prefix;
    bool number = pre == "images/";
    if (p.compare(0, pre.size(), pre) == 0 && (!number || std::isdigit(p[pre.size()]))) return s;
  }
  ADD_FAILURE() << "no expected size for " << path;
  return sizes[0];
}

int mask_pixels(BITMAP *b) {
  int n = 0, mask = bitmap_mask_color(b);
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++) n += getpixel(b, x, y) == mask;
  return n;
}

}  // namespace

TEST(generated_pictures, each_loads_at_its_size_with_its_transparency) {
  std::vector<const char *> paths;
  for (int i = 0; i < lc::image_count; i++) paths.push_back(lc::image_table[i].path);
  for (int i = 0; i < lc::help_count; i++) paths.push_back(lc::help_table[i].path);
  for (const char *path : paths) {
    if (!path) continue;
    SCOPED_TRACE(path);
    BITMAP *b = lc::load_gif((std::string(GAME_DIR) + "/" + path).c_str(), nullptr);
    ASSERT_NE(b, nullptr);
    const expected_size &want = size_of(path);
    EXPECT_EQ(b->w, want.w);
    EXPECT_EQ(b->h, want.h);
    EXPECT_EQ(bitmap_color_depth(b), 16);
    int see_through = mask_pixels(b);
    if (want.opaque)
      EXPECT_EQ(see_through, 0);
    else
      EXPECT_GT(see_through, 0);
    EXPECT_LT(see_through, b->w * b->h) << "nothing drawn";
    destroy_bitmap(b);
  }
}

// The archive the build generated, read as the game reads it.
static DATAFILE *generated_archive() {
  std::string path = std::string(GAME_DIR) + "/images/tolvane.dat";
  packfile_password(ARCHIVE_PASSWORD);
  DATAFILE *dat = lc::read_archive(path.c_str());
  packfile_password(nullptr);
  return dat;
}

TEST(generated_archive, holds_the_eight_objects_under_its_password) {
  DATAFILE *dat = generated_archive();
  ASSERT_NE(dat, nullptr);
  EXPECT_EQ(lc::archive_fault(dat), nullptr);
  for (int i : {0, 3, 5, 6}) {
    BITMAP *b = static_cast<BITMAP *>(dat[i].dat);
    EXPECT_EQ(b->w, 800);
    EXPECT_EQ(b->h, 600);
  }
  for (int i : {1, 2, 4, 7}) {
    SAMPLE *s = static_cast<SAMPLE *>(dat[i].dat);
    EXPECT_EQ(s->stereo, 0) << "mono, so the game's pan places it";
    EXPECT_EQ(s->bits, 16);
  }
  unload_datafile(dat);
}

// A finger's "(tap)" under the match's Rules is a strip of the match screen:
// laid over it at (31, 364) it changes only the word, not the button round it.
TEST(generated_pictures, the_tap_label_joins_the_match_screen) {
  DATAFILE *dat = generated_archive();
  ASSERT_NE(dat, nullptr);
  BITMAP *match = static_cast<BITMAP *>(dat[DAT_GAME_BACKGROUND].dat);
  BITMAP *tap = lc::load_gif((std::string(GAME_DIR) + "/images/rules-tap.gif").c_str(), nullptr);
  ASSERT_NE(tap, nullptr);
  int changed = 0, outside = 0;
  for (int y = 0; y < tap->h; y++)
    for (int x = 0; x < tap->w; x++) {
      if (getpixel(tap, x, y) == getpixel(match, 31 + x, 364 + y)) continue;
      changed++;
      // The word "(hover)": about 50 to 98 across, 366 to 379 down.
      if (31 + x < 48 || 31 + x > 100 || 364 + y < 365) outside++;
    }
  EXPECT_GT(changed, 40) << "the word is another";
  EXPECT_EQ(outside, 0) << "pixels changed beside the word";
  destroy_bitmap(tap);
  unload_datafile(dat);
}
