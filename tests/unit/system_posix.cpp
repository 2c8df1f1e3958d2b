// The tests' system calls on Linux.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>  // mkdtemp
#include <ucontext.h>
#include <sys/wait.h>
#include <unistd.h>


#include "fixture.h"

std::string temp_folder(const std::string &prefix) {
  std::string pattern = testing::TempDir() + prefix + "XXXXXX";
  // mkdtemp writes the chosen name over the six X's in place, so pattern then holds the real path.
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make " << pattern;
  return pattern;
}

// Returns the program's exit status, or -1 if it could not be started or waited for, or was ended
// by a signal. 127 also stands for a failed chdir, redirection or exec.
int run_program(const std::vector<std::string> &args, const std::string &cwd) {
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    int null = open("/dev/null", O_WRONLY);
    if (chdir(cwd.c_str()) == 0 && null >= 0 && dup2(null, 1) == 1) execv(argv[0], argv.data());
    // _exit skips the exit handlers and stream buffers copied from the test process.
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char *const no_file_modes = nullptr;

// x86-64's trap flag stops the thread after every instruction with SIGTRAP;
// the handler counts them down and, at the chosen one, runs the interruption
// and clears the flag.
static void (*interruption)() = nullptr;
static int instructions_left = -1;
static bool interrupted = false;

static void on_trap(int, siginfo_t *, void *context) {
#if defined(__x86_64__)
  // With 2 to go, the first two traps only count down and the third runs the interruption.
  if (instructions_left-- != 0) return;
  interruption();
  interrupted = true;
  // Changed in the saved context, because returning from the handler restores the flags from
  // there.
  static_cast<ucontext_t *>(context)->uc_mcontext.gregs[REG_EFL] &= ~0x100;
#else
  (void)context;
#endif
}

// Reruns step() with the handler one instruction later each round, until a round ends without
// reaching it. before() resets the state each time; after() sees only rounds that were
// interrupted.
const char *interrupt_everywhere(const std::function<void()> &before, void (*step)(), void (*handler)(),
                                 const std::function<void()> &after) {
#if defined(__x86_64__)
  struct sigaction act = {}, old = {};
  act.sa_sigaction = on_trap;
  act.sa_flags = SA_SIGINFO;
  sigaction(SIGTRAP, &act, &old);
  interruption = handler;
  for (int at = 0;; at++) {
    before();
    instructions_left = at;
    interrupted = false;
    asm volatile("pushfq; orq $0x100, (%%rsp); popfq" ::: "memory", "cc");
    step();
    // Stops the trapping when the countdown outlasted step(); after an interruption the flag is
    // already clear.
    asm volatile("pushfq; andq $~0x100, (%%rsp); popfq" ::: "memory", "cc");
    if (!interrupted) break;  // step() ended before the instruction chosen
    after();
  }
  sigaction(SIGTRAP, &old, nullptr);
  return nullptr;
#else
  (void)before, (void)step, (void)handler, (void)after;
  return "only x86-64's trap flag stops a thread at each instruction";
#endif
}
