// The ways a terminal or a desktop ends the game: the signals only ask it to
// close, and once it has shut down it ends as killed by that signal.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <vector>

#include "app/app.h"
#include "fixture.h"

namespace {

// Windows has no SIGHUP: a closed console sends its programs nothing the C
// runtime catches.
#ifdef SIGHUP
const int signals[] = {SIGINT, SIGTERM, SIGHUP};
#else
const int signals[] = {SIGINT, SIGTERM};
#endif

class ending : public testing::Test {
 protected:
  void TearDown() override {
    for (int sig : signals) std::signal(sig, SIG_DFL);
    lc::closing = 0;
  }
};

TEST_F(ending, signals_only_ask_the_game_to_close) {
  lc::catch_signals();
  for (int sig : signals) {
    lc::closing = 0;
    std::raise(sig);
    EXPECT_EQ(lc::closing, sig) << "signal " << sig;
  }
}

// Whichever asks first, a signal or the window's close button, stays the
// reason: the close button's handler runs on Allegro's own thread and must
// not overwrite a signal that came in between.
TEST_F(ending, the_first_request_to_close_stands) {
  lc::catch_signals();
  for (int sig : signals) {
    lc::closing = 0;
    std::raise(sig);
    lc::ask_close(lc::window_closed);
    EXPECT_EQ(lc::closing, sig) << "signal " << sig << ", then the close button";
    lc::closing = 0;
    lc::ask_close(lc::window_closed);
    std::raise(sig);
    EXPECT_EQ(lc::closing, lc::window_closed) << "the close button, then signal " << sig;
  }
}

// Many threads asking at once: exactly one request is kept, and it is one
// of theirs.
TEST_F(ending, requests_from_many_threads_keep_one) {
  for (int round = 0; round < 200; round++) {
    lc::closing = 0;
    std::vector<std::thread> askers;
    for (int why = 1; why <= 4; why++) askers.emplace_back([why] { lc::ask_close(why); });
    for (std::thread &t : askers) t.join();
    EXPECT_GE(lc::closing, 1);
    EXPECT_LE(lc::closing, 4);
  }
}

// A signal that lands anywhere in the close button's request (Allegro's
// thread): its reason is taken inside the handler, and the interrupted
// request, going on after it, must not overwrite it, as a test-then-store
// would.
int reason_in_handler = 0;

TEST_F(ending, a_signal_inside_another_request_keeps_its_reason) {
  std::vector<int> overwritten;
  int places = 0;
  const char *why_not = interrupt_everywhere([] { lc::closing = 0; }, [] { lc::ask_close(lc::window_closed); },
                                             [] {
                                               lc::ask_close(SIGINT);
                                               reason_in_handler = lc::closing;
                                             },
                                             [&] {
                                               if (reason_in_handler != lc::closing) overwritten.push_back(places);
                                               places++;
                                             });
  if (why_not) GTEST_SKIP() << why_not;
  EXPECT_GT(places, 2);
  EXPECT_EQ(overwritten, std::vector<int>{}) << "the signal's reason was overwritten when it came after these "
                                                 "instructions of the other request";
}

TEST_F(ending, shutdown_ends_by_the_signal_that_closed_the_game) {
  EXPECT_EXIT(
      {
        lc::closing = lc::window_closed;
        lc::shutdown();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
#ifdef _WIN32
  GTEST_SKIP() << "a Windows program cannot end by a signal: it ends with a status";
#else
  for (int sig : signals) {
    EXPECT_EXIT(
        {
          lc::catch_signals();
          std::raise(sig);
          lc::ask_close(lc::window_closed);  // the close button, too late
          lc::shutdown();
          std::exit(0);
        },
        testing::KilledBySignal(sig), "")
        << "signal " << sig;
  }
#endif
}

}  // namespace
