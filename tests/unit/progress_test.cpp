#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "files/files.h"
#include "fixture.h"

namespace {

const char progress[] = "images/test.txt";

class progress_file : public testing::Test {
 protected:
  scratch_dir dir;
  void SetUp() override {
    lc::arra = 0;
    seams::clear();
  }
  void TearDown() override { lc::arra = 0; }
};

struct content {
  const char *name;
  std::optional<std::string> bytes;  // nothing: no file
  int arra;
};

const content contents[] = {
    {"three", "3", 3},
    {"two", "2", 2},
    {"one", "1", 1},
    {"zero", "0", 0},
    {"four", "4", 4},
    {"minus_two", "-2", -2},
    {"plus_three", "+3", 3},
    {"empty", "", 0},
    {"blanks_before", " \t\n 3", 3},
    {"newline_after", "3\n", 3},
    {"text_after", "3abc", 3},
    {"text_only", "abc", 0},
    {"sign_only", "-", 0},
    {"missing", std::nullopt, 0},
    {"largest_int", "2147483647", 2147483647},
    {"smallest_int", "-2147483648", -2147483647 - 1},
    {"just_too_large", "2147483648", 0},
    {"far_too_large", "123456789012345678901234567890", 0},
    {"binary_junk", std::string("\x01\xff\x00\x7f", 4), 0},
};

class reading : public progress_file, public testing::WithParamInterface<content> {};

TEST_P(reading, read_progress) {
  const content &p = GetParam();
  if (p.bytes) write_file(progress, *p.bytes);
  lc::read_progress();
  EXPECT_EQ(lc::arra, p.arra);
}

INSTANTIATE_TEST_SUITE_P(contents, reading, testing::ValuesIn(contents),
                         [](const testing::TestParamInfo<content> &i) { return i.param.name; });

struct before_save {
  const char *name;
  std::optional<std::string> bytes;
  int level;
};

// The file ends up holding the level and nothing else, whatever it held, and
// the temporary file it was written to is gone.
class saving : public progress_file, public testing::WithParamInterface<before_save> {};

TEST_P(saving, writes_exactly_the_level) {
  const before_save &p = GetParam();
  if (p.bytes) write_file(progress, *p.bytes);
  lc::save_progress(p.level);
  EXPECT_EQ(file_bytes(progress), std::to_string(p.level));
  EXPECT_EQ(folder("images"), std::vector<std::string>{"test.txt"});
  lc::read_progress();
  EXPECT_EQ(lc::arra, p.level);
}

INSTANTIATE_TEST_SUITE_P(cases, saving,
                         testing::Values(before_save{"new_file", std::nullopt, 2},
                                         before_save{"lower_than_before", "3", 2},
                                         before_save{"longer_before", "12345\n", 3}),
                         [](const testing::TestParamInfo<before_save> &i) { return i.param.name; });

TEST_F(progress_file, unwritable_folder_keeps_the_old_file) {
  if (no_file_modes) GTEST_SKIP() << no_file_modes;
  write_file(progress, "3");
  ASSERT_EQ(chmod("images", 0555), 0);
  write_file("images/probe", "x");
  if (file_bytes("images/probe")) {
    chmod("images", 0755);
    GTEST_SKIP() << "this user (root) writes into a read-only folder";
  }
  lc::save_progress(2);
  chmod("images", 0755);
  EXPECT_EQ(file_bytes(progress), "3");
  EXPECT_EQ(folder("images"), std::vector<std::string>{"test.txt"});
}

TEST_F(progress_file, no_images_folder_writes_nothing) {
  rmdir("images");
  lc::save_progress(2);
  EXPECT_EQ(folder("."), std::vector<std::string>{});
}

// When the rename cannot replace test.txt, the temporary file goes too.
TEST_F(progress_file, failed_rename_leaves_no_temporary_file) {
  ASSERT_TRUE(std::filesystem::create_directory(progress));
  write_file(std::string(progress) + "/keep", "x");
  lc::save_progress(2);
  EXPECT_EQ(folder("images"), std::vector<std::string>{"test.txt"});
}

// The save's own copy is hidden and named for the game. What a killed save
// left goes at the next start once it is a minute old; a younger one may be
// another copy of the game saving. Files a player names are never touched,
// nor the copies older versions made ("test.txt." and six letters).
TEST_F(progress_file, only_old_leftovers_of_our_own_go_and_only_at_start) {
  const std::vector<std::string> players = {"test.txt.backup", "test.txt.level3", "test.txt.abcdef",
                                            ".test.txt.lastcherry-abc", "other.txt.lastcherry-a1B2c3"};
  const std::string fresh = ".test.txt.lastcherry-Fresh1", old = ".test.txt.lastcherry-a1B2c3";
  for (bool at_start : {true, false}) {
    SCOPED_TRACE(at_start ? "at start" : "at a save");
    for (const std::string &name : players) write_file("images/" + name, "3");
    write_file(progress, "3");
    write_file("images/" + fresh, "2");
    write_file("images/" + old, "2");
    const auto now = std::filesystem::file_time_type::clock::now();
    // A player's own files are old, as a backup kept for days would be.
    for (const std::string &name : players)
      std::filesystem::last_write_time("images/" + name, now - std::chrono::hours(48));
    std::filesystem::last_write_time("images/" + old, now - lc::leftover_age - std::chrono::seconds(1));
    std::filesystem::last_write_time("images/" + fresh, now - lc::leftover_age + std::chrono::seconds(10));
    if (at_start)
      lc::read_progress();
    else
      lc::save_progress(3);
    std::vector<std::string> expected = players;
    expected.push_back(fresh);
    if (!at_start) expected.push_back(old);
    expected.push_back("test.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder("images"), expected);
  }
}

// The copy is written whole and on disk before it takes test.txt's place,
// and saving leaves the process's umask as it was (a browser started later
// inherits it).
TEST_F(progress_file, copy_is_synced_then_renamed_and_the_umask_kept) {
  if (!seams::sees_file_steps) GTEST_SKIP() << "no seam sees how this platform replaces a file";
  const mode_t before = umask(027);
  lc::save_progress(2);
  const mode_t after = umask(before);
  EXPECT_EQ(after, 027);
  ASSERT_EQ(seams::file_steps.size(), 2u);
  EXPECT_EQ(seams::file_steps[0], "fsync");
  EXPECT_EQ(seams::file_steps[1].substr(0, 35), "rename images/.test.txt.lastcherry-");
  EXPECT_EQ(seams::file_steps[1].substr(seams::file_steps[1].size() - 16), " images/test.txt");
}

// Two copies of the game: one saving while the other starts (and clears
// leftovers) over and over. No save may lose its copy to the other.
TEST_F(progress_file, a_start_never_takes_another_copys_save) {
  std::atomic<bool> saving{true};
  std::thread other([&] {
    while (saving) lc::remove_leftovers(progress);
  });
  int lost = 0;
  for (int round = 0; round < 2000; round++) lost += !lc::replace_file(progress, round % 2 ? "2" : "3");
  saving = false;
  other.join();
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(file_bytes(progress), "2");
  EXPECT_EQ(folder("images"), std::vector<std::string>{"test.txt"});
}

// The file keeps the mode a plain fopen(..., "w") gives: an existing file's
// own, or what the umask allows a new one.
TEST_F(progress_file, saved_file_has_the_mode_fopen_would_give) {
  if (no_file_modes) GTEST_SKIP() << no_file_modes;
  struct mode_case {
    mode_t umask_value;
    int existing;  // -1: no file before
    mode_t expected;
  };
  const mode_case cases[] = {{022, -1, 0644}, {077, -1, 0600}, {002, -1, 0664},
                             {022, 0600, 0600}, {077, 0664, 0664}};
  for (const mode_case &c : cases) {
    unlink(progress);
    if (c.existing >= 0) {
      write_file(progress, "3");
      chmod(progress, c.existing);
    }
    const mode_t before = umask(c.umask_value);
    lc::save_progress(2);
    umask(before);
    struct stat st = {};
    ASSERT_EQ(stat(progress, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected) << "umask " << std::oct << c.umask_value << ", before "
                                              << c.existing;
  }
}

}  // namespace
