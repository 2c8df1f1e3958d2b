// Kills a process that keeps saving the progress file, at random moments and
// many times over, and checks after every kill that images/test.txt holds a
// whole value: the one it held before or one the writer saved since, never
// an empty or cut-short file.
//
// usage: kill_save [kills]   (exit status 0 when every check held)
#include <signal.h>
#include <stdlib.h>  // mkdtemp
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "files/files.h"

namespace {

// Nine digits: a write cut short would show as fewer digits or a smaller value.
const long first_value = 100000000;

bool read_value(long *value, std::string *text) {
  std::ifstream in("images/test.txt", std::ios::binary);
  if (!in) return false;
  std::stringstream all;
  all << in.rdbuf();
  *text = all.str();
  if (text->size() != 9 || text->find_first_not_of("0123456789") != std::string::npos) return false;
  *value = std::stol(*text);
  return true;
}

// Temporary files a kill left between writing and renaming; removed here.
int sweep_temporaries() {
  int n = 0;
  for (auto &entry : std::filesystem::directory_iterator("images"))
    if (entry.path().filename().string().rfind(".test.txt.lastcherry-", 0) == 0) {
      std::filesystem::remove(entry.path());
      n++;
    }
  return n;
}

}  // namespace

int main(int argc, char **argv) {
  const int kills = argc > 1 ? std::atoi(argv[1]) : 500;
  char dir[] = "/tmp/lastcherry-kill-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0 || mkdir("images", 0755) != 0) {
    std::perror("kill_save: scratch folder");
    return 2;
  }
  lc::save_progress(first_value);
  std::mt19937 rng(std::random_device{}());
  int done = 0, unchanged = 0, advanced = 0, interrupted = 0, failures = 0;
  for (int k = 0; k < kills && failures < 5; k++, done++) {
    long before = 0, after = 0;
    std::string text;
    if (!read_value(&before, &text)) {
      std::fprintf(stderr, "kill_save: unreadable before kill %d: \"%s\"\n", k, text.c_str());
      return 1;
    }
    pid_t pid = fork();
    if (pid < 0) {
      std::perror("kill_save: fork");
      return 2;
    }
    if (pid == 0)
      for (long v = before + 1;; v++) lc::save_progress(static_cast<int>(v));
    // Up to a few milliseconds: from before the first write to many writes in.
    usleep(rng() % 3000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    interrupted += sweep_temporaries();
    if (!read_value(&after, &text) || after < before) {
      std::fprintf(stderr, "kill_save: after kill %d the file holds \"%s\" (before: %ld)\n", k,
                   text.c_str(), before);
      failures++;
      lc::save_progress(static_cast<int>(before));
      continue;
    }
    (after == before ? unchanged : advanced)++;
  }
  std::printf("kill_save: %d kills: %d left the value as it was, %d a newer one; "
              "%d struck between a write and its rename\n",
              done, unchanged, advanced, interrupted);
  std::filesystem::remove_all(dir);
  return failures ? 1 : 0;
}
