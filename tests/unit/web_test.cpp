#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "files/files.h"
#include "fixture.h"

namespace {

class web : public testing::Test {
 protected:
  std::string saved_address = lc::web_address, saved_password = lc::archive_password;
  void SetUp() override {
    seams::clear();
    lc::web_press(false);
    seams::clear();
  }
  void TearDown() override {
    std::strcpy(lc::web_address, saved_address.c_str());
    std::strcpy(lc::archive_password, saved_password.c_str());
    seams::clear();
  }
};

class web_address : public web, public testing::WithParamInterface<const char *> {};

// No shell sees the address: whatever it holds arrives as one argument.
TEST_P(web_address, passed_as_one_literal_argument) {
  std::strcpy(lc::web_address, GetParam());
  lc::open_web();
  ASSERT_EQ(seams::spawned.size(), 1u);
  EXPECT_EQ(seams::spawned[0], (std::vector<std::string>{"xdg-open", GetParam()}));
  EXPECT_EQ(seams::spawned_files, std::vector<std::string>{"xdg-open"});
}

INSTANTIATE_TEST_SUITE_P(addresses, web_address,
                         testing::Values("https://en.wikipedia.org/wiki/Nim",
                                         "$(touch x); \"quotes\" spaces",
                                         "http://a.example/?q=1&r=2|cat `id` > /tmp/y"));

TEST_F(web, press_opens_once_per_press) {
  struct frame {
    bool pressed;
    size_t spawned;
  };
  const frame frames[] = {{false, 0}, {true, 1}, {true, 1}, {true, 1}, {false, 1},
                          {true, 2},  {false, 2}, {false, 2}, {true, 3}};
  int n = 0;
  for (const frame &f : frames) {
    lc::web_press(f.pressed);
    EXPECT_EQ(seams::spawned.size(), f.spawned) << "frame " << ++n;
  }
}

// Settings come from lastcherry.cfg in the working directory; a missing file
// or key keeps the default.
TEST_F(web, settings) {
  scratch_dir dir;
  lc::read_settings();
  EXPECT_STREQ(lc::web_address, saved_address.c_str());
  EXPECT_STREQ(lc::archive_password, saved_password.c_str());

  write_file("lastcherry.cfg", "[game]\nweb_address = http://example.org/nim\n");
  lc::read_settings();
  EXPECT_STREQ(lc::web_address, "http://example.org/nim");
  EXPECT_STREQ(lc::archive_password, saved_password.c_str());

  write_file("lastcherry.cfg", "[game]\narchive_password = other\n");
  lc::read_settings();
  EXPECT_STREQ(lc::archive_password, "other");
}

}  // namespace
