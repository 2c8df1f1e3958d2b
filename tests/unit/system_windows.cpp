// The tests' system calls on Windows (under Wine).
#include <allegro.h>
#include <winalleg.h>
#include <direct.h>
#include <io.h>

#include <cstring>

#include "fixture.h"

// Gives the tests fresh scratch folders and runs programs for them with Win32 calls. After 100
// failed tries temp_folder fails the test and returns an empty path. run_program joins its
// arguments through quoted into one command line, waits without a time limit, and returns the exit
// status, or -1 when the process cannot be started or waited for.
std::string temp_folder(const std::string &prefix) {
  for (int attempt = 0; attempt < 100; attempt++) {
    std::string pattern = testing::TempDir() + prefix + "XXXXXX";
    if (_mktemp_s(&pattern[0], pattern.size() + 1) == 0 && _mkdir(pattern.c_str()) == 0) return pattern;
  }
  ADD_FAILURE() << "cannot make a folder in " << testing::TempDir();
  return "";
}

// Quoted as the C runtime splits a command line back into arguments.
static std::string quoted(const std::string &arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      backslashes++;
      continue;
    }
    // Backslashes are special only before a quote, so a run is held back until the next character:
    // a\"b gets 1 * 2 + 1 = 3 before its quote, a\b keeps its one.
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // A run at the end meets the closing quote: doubled, it leaves that quote unescaped.
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

int run_program(const std::vector<std::string> &args, const std::string &cwd) {
  std::string line;
  for (const std::string &a : args) line += (line.empty() ? "" : " ") + quoted(a);
  // The child can use the NUL handle as its output only if the handle is inheritable.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE null = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                            nullptr);
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = null;
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  BOOL started = CreateProcessA(args[0].c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(),
                                &start, &process);
  CloseHandle(null);
  if (!started) return -1;
  DWORD status = 0;
  bool ended = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
               GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ended ? static_cast<int>(status) : -1;
}

const char *const no_file_modes =
    "Windows files have no Unix modes: no umask, and a folder's read-only flag does not stop new files";

const char *interrupt_everywhere(const std::function<void()> &, void (*)(), void (*)(), const std::function<void()> &) {
  return "Windows runs a console's Ctrl+C handler on a thread of its own: no signal interrupts a running thread";
}
