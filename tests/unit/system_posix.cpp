// The tests' system calls on Linux.
#include <fcntl.h>
#include <stdlib.h>  // mkdtemp
#include <sys/wait.h>
#include <unistd.h>

#include "fixture.h"

std::string temp_folder(const std::string &prefix) {
  std::string pattern = testing::TempDir() + prefix + "XXXXXX";
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make " << pattern;
  return pattern;
}

int run_program(const std::vector<std::string> &args, const std::string &cwd) {
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    int null = open("/dev/null", O_WRONLY);
    if (chdir(cwd.c_str()) == 0 && null >= 0 && dup2(null, 1) == 1) execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char *const no_file_modes = nullptr;
