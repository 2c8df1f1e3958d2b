#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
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
  if (seams::launcher != std::string("xdg-open")) GTEST_SKIP() << "the shell gets an encoded address: web_windows_test";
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
    EXPECT_EQ(seams::wait_spawned(), f.spawned) << "frame " << ++n;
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

// The game's settings are read on top of Allegro's own configuration, which
// stays in force for the keyboard, mouse and sound installed after them.
TEST_F(web, settings_leave_allegros_configuration_be) {
  scratch_dir dir;
  write_file("lastcherry.cfg", "[game]\nweb_address = http://example.org/nim\n[sound]\ndigi_card = ALSA\n");
  set_config_data("[sound]\ndigi_card = 0\n", 22);
  lc::read_settings();
  EXPECT_STREQ(lc::web_address, "http://example.org/nim");
  EXPECT_STREQ(get_config_string("sound", "digi_card", "unset"), "0");
  EXPECT_STREQ(get_config_string("game", "web_address", "unset"), "unset");
}

// A value longer than the game can hold would be cut into another address
// or password: start-up ends with a line that names the setting instead.
TEST_F(web, overlong_setting_ends_start_up) {
  struct overlong {
    const char *name;
    size_t room;
  };
  struct overlong_case {
    overlong o;
    std::string start;  // a valid beginning
  };
  for (const overlong_case &c : {overlong_case{{"archive_password", sizeof lc::archive_password}, ""},
                                 overlong_case{{"web_address", sizeof lc::web_address}, "http://x.example/"}}) {
    const overlong &o = c.o;
    scratch_dir dir;
    const std::string fits = c.start + std::string(o.room - 1 - c.start.size(), 'x');
    write_file("lastcherry.cfg", std::string("[game]\n") + o.name + " = " + fits + "\n");
    lc::read_settings();  // the longest value that fits is kept whole
    write_file("lastcherry.cfg", std::string("[game]\n") + o.name + " = " + fits + "y\n");
    EXPECT_EXIT(lc::read_settings(), testing::ExitedWithCode(1),
                std::string("lastcherry: ") + o.name + " is longer than " + std::to_string(o.room - 1) +
                    " characters in lastcherry.cfg")
        << o.name;
  }
  EXPECT_EQ(std::string(lc::archive_password), std::string(sizeof lc::archive_password - 1, 'x'));
}

struct address_case {
  std::string address;
  bool taken;
};

// The cases of tests/web_addresses.tsv, which every platform's scenarios
// play too: "taken" or "refused", a tab, the address.
std::vector<address_case> shared_addresses() {
  std::vector<address_case> cases;
  std::istringstream lines(file_bytes(WEB_ADDRESSES).value_or(""));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    const std::string label = line.substr(0, tab);
    if (tab == std::string::npos || (label != "taken" && label != "refused")) ADD_FAILURE() << "not a case: " << line;
    cases.push_back({line.substr(tab + 1), label == "taken"});
  }
  return cases;
}

// The link opens what the address names, so only web pages may be named:
// anything else ends start-up with a line that says so.
TEST_F(web, only_web_addresses_are_taken) {
  std::vector<address_case> cases = shared_addresses();
  ASSERT_FALSE(cases.empty()) << "no cases in " WEB_ADDRESSES;
  // No lastcherry.cfg can hold these: Allegro's reader trims blanks, and an
  // empty value keeps the default.
  cases.push_back({" http://x.example", false});
  cases.push_back({"", false});
  for (const address_case &c : cases) {
    EXPECT_EQ(lc::is_web_address(c.address.c_str()), c.taken) << c.address;
    scratch_dir dir;
    write_file("lastcherry.cfg", "[game]\nweb_address = " + c.address + "\n");
    if (c.taken || c.address.empty() || c.address[0] == ' ') continue;
    EXPECT_EXIT(lc::read_settings(), testing::ExitedWithCode(1),
                "lastcherry: web_address is not an http:// or https:// address in lastcherry.cfg")
        << c.address;
  }
}

}  // namespace
