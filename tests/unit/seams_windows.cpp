// The browser's start on Windows: the shell's ShellExecuteExW, recorded as
// {verb, address} in UTF-8, and the call with whether it waits for the
// launch (SEE_MASK_NOASYNC) and the COM mode of the thread that made it.
// The game calls it through its import pointer, which the linker routes
// here; ShellExecuteW too, so that a call of it is seen, never made.
#include <allegro.h>
#include <winalleg.h>
#include <objbase.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <string>

#include "seams.h"

namespace {

std::string utf8(LPCWSTR text) {
  if (!text) return "(null)";
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
  return out;
}

// What COM mode the calling thread is in: "apartment", "multithreaded" or "none".
std::string com_mode() {
  APTTYPE type;
  APTTYPEQUALIFIER qualifier;
  if (CoGetApartmentType(&type, &qualifier) != S_OK) return "none";
  return type == APTTYPE_STA || type == APTTYPE_MAINSTA ? "apartment" : "multithreaded";
}

HINSTANCE WINAPI shell_execute(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
  seams::record_launch({utf8(verb), utf8(file)}, "ShellExecuteW, COM " + com_mode());
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));  // above 32: success
}

BOOL WINAPI shell_execute_ex(SHELLEXECUTEINFOW *run) {
  const bool waits = run->cbSize == sizeof *run && (run->fMask & SEE_MASK_NOASYNC);
  seams::record_launch({utf8(run->lpVerb), utf8(run->lpFile)},
                       std::string("ShellExecuteExW") + (waits ? " waiting" : "") + ", COM " + com_mode());
  run->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
  return TRUE;
}

}  // namespace

extern "C" {
HINSTANCE(WINAPI *__wrap___imp_ShellExecuteW)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) = shell_execute;
BOOL(WINAPI *__wrap___imp_ShellExecuteExW)(SHELLEXECUTEINFOW *) = shell_execute_ex;
}

std::vector<std::string> seams::browser(const std::string &address) { return {"open", address}; }
const char *const seams::launcher = "ShellExecuteExW waiting, COM apartment";

// Windows replaces a file with _commit and MoveFileEx, which no seam sees.
const bool seams::sees_file_steps = false;

namespace {

// How many threads this process has now.
size_t threads() {
  size_t n = 0;
  HANDLE all = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (all == INVALID_HANDLE_VALUE) return 0;
  THREADENTRY32 t;
  t.dwSize = sizeof t;
  for (BOOL more = Thread32First(all, &t); more; more = Thread32Next(all, &t))
    if (t.th32OwnerProcessID == GetCurrentProcessId()) n++;
  CloseHandle(all);
  return n;
}

size_t idle = 0;  // the process's threads while no launch runs

}  // namespace

// Each launch runs on a thread the press starts before it returns, and
// records what it did before it ends: once the process is back to its idle
// threads, every launch begun is recorded, a stray one too.
void seams::forget_launches() { idle = threads(); }

bool seams::launches_ended() {
  for (int i = 0; i < 200; i++) {
    if (threads() <= idle) return true;
    Sleep(10);
  }
  return false;
}
