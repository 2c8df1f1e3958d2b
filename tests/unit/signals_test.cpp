// The ways a terminal or a desktop ends the game: the signals only ask it to
// close, and once it has shut down it ends as killed by that signal.
#include <gtest/gtest.h>

#include <csignal>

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
          lc::closing = sig;
          lc::shutdown();
          std::exit(0);
        },
        testing::KilledBySignal(sig), "")
        << "signal " << sig;
  }
#endif
}

}  // namespace
