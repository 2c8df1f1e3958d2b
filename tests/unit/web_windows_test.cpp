// The web link on Windows: what the shell gets, from which thread, and that
// a slow shell does not hold the game.
#include <gtest/gtest.h>

#include <allegro.h>
#include <winalleg.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/app.h"
#include "fixture.h"

namespace {

class shell_web : public testing::Test {
 protected:
  std::string saved = lc::web_address;
  size_t launches = 0;  // the launches the test makes
  void SetUp() override {
    seams::clear();
    lc::web_press(false);
  }
  // Once every thread the presses started has ended, no launch can come
  // later: those recorded are all there are, and none lands in the next test.
  void TearDown() override {
    EXPECT_EQ(seams::wait_spawned(), launches);
    std::strcpy(lc::web_address, saved.c_str());
    seams::clear();
  }
};

struct shell_case {
  const char *name, *address, *shell_gets;
};

// Quotes, spaces and control characters would split the address into more
// arguments of the browser's command line: they arrive percent-encoded,
// everything else as it was (the UTF-8 letters too).
const shell_case cases[] = {
    {"plain", "https://en.wikipedia.org/wiki/Nim", "https://en.wikipedia.org/wiki/Nim"},
    {"quotes", "http://x.example/a\" http://evil.example/ \"b", "http://x.example/a%22%20http://evil.example/%20%22b"},
    {"spaces", "http://x.example/a b  c", "http://x.example/a%20b%20%20c"},
    {"tab_newline_return", "http://x.example/a\tb\nc\rd", "http://x.example/a%09b%0Ac%0Dd"},
    {"escape_and_delete", "http://x.example/\x1b[0m\x7f", "http://x.example/%1B[0m%7F"},
    {"c1_control", "http://x.example/a\xc2\x85" "b", "http://x.example/a%C2%85b"},
    {"utf8_kept", "https://fr.example.org/Cerise_\xc3\xa0_noyau?q=\xe6\x97\xa5", "https://fr.example.org/Cerise_\xc3\xa0_noyau?q=\xe6\x97\xa5"},
    {"shell_characters_kept", "http://x.example/?a=1&b=2|c^d%20e<f>g", "http://x.example/?a=1&b=2|c^d%20e<f>g"},
};

class shell_address : public shell_web, public testing::WithParamInterface<shell_case> {};

// From a thread of its own that the shell holds until the launch is done
// (ShellExecuteExW with SEE_MASK_NOASYNC): the thread ends right after.
TEST_P(shell_address, opens_once_encoded_from_an_apartment_thread) {
  std::strcpy(lc::web_address, GetParam().address);
  lc::web_press(true);
  launches = 1;
  ASSERT_EQ(seams::wait_spawned(), 1u);
  EXPECT_EQ(seams::spawned[0], (std::vector<std::string>{"open", GetParam().shell_gets}));
  EXPECT_EQ(seams::spawned_files[0], "ShellExecuteExW waiting, COM apartment");
}

INSTANTIATE_TEST_SUITE_P(addresses, shell_address, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<shell_case> &i) { return i.param.name; });

// The shell answers when it likes: the press returns at once, and the
// address the thread holds is its own copy.
TEST_F(shell_web, a_slow_shell_does_not_hold_the_game) {
  struct shell {
    std::mutex lock;
    std::condition_variable entered;
    int inside = 0;
  };
  auto held = std::make_shared<shell>();
  std::promise<void> answer;
  std::shared_future<void> answered = answer.get_future().share();
  seams::on_launch = [held, answered] {
    {
      std::lock_guard<std::mutex> hold(held->lock);
      held->inside++;
    }
    held->entered.notify_all();
    answered.wait();
  };
  std::strcpy(lc::web_address, "http://x.example/first");
  const auto start = std::chrono::steady_clock::now();
  lc::web_press(true);
  lc::web_press(false);
  std::strcpy(lc::web_address, "http://x.example/second");
  lc::web_press(true);
  launches = 2;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  {
    // Both addresses reach the shell, which holds both: the game went on.
    std::unique_lock<std::mutex> hold(held->lock);
    EXPECT_TRUE(held->entered.wait_for(hold, std::chrono::seconds(2), [&] { return held->inside == 2; }))
        << held->inside << " of 2 launches reached the shell";
  }
  answer.set_value();
  ASSERT_EQ(seams::wait_spawned(), 2u);
  std::vector<std::string> addresses = {seams::spawned[0][1], seams::spawned[1][1]};
  std::sort(addresses.begin(), addresses.end());
  EXPECT_EQ(addresses, (std::vector<std::string>{"http://x.example/first", "http://x.example/second"}));
}

}  // namespace
