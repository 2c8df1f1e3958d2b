#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/files.h"
#include "fixture.h"

namespace {

const char progress[] = "images/test.txt";

class progress_file : public testing::Test {
 protected:
  scratch_dir dir;
  void SetUp() override { lc::arra = 0; }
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

// What a killed save leaves, "test.txt." and six letters or digits, goes at
// the next start (read_progress) or save; nothing else in images/ does.
TEST_F(progress_file, leftovers_of_a_killed_save_are_removed) {
  const std::vector<std::string> kept = {"other.txt.a1B2c3", "test.txt", "test.txt.bak",
                                         "test.txt.abcdefg", "test.txt.ab-def"};
  for (bool at_start : {true, false}) {
    for (const std::string &name : kept) write_file("images/" + name, "3");
    write_file("images/test.txt.a1B2c3", "2");
    write_file("images/test.txt.ZZZZZZ", "");
    if (at_start)
      lc::read_progress();
    else
      lc::save_progress(3);
    EXPECT_EQ(folder("images"), (std::vector<std::string>{"other.txt.a1B2c3", "test.txt", "test.txt.ab-def",
                                                          "test.txt.abcdefg", "test.txt.bak"}))
        << (at_start ? "at start" : "at a save");
  }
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
