// The browser's start on Windows: the shell's ShellExecuteW, recorded as
// {verb, address} in UTF-8, and the call with the COM mode of the thread
// that made it. The game calls it through its import pointer, which the
// linker routes here.
#include <allegro.h>
#include <winalleg.h>
#include <objbase.h>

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

}  // namespace

extern "C" {
HINSTANCE(WINAPI *__wrap___imp_ShellExecuteW)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) = shell_execute;
}

std::vector<std::string> seams::browser(const std::string &address) { return {"open", address}; }
const char *const seams::launcher = "ShellExecuteW, COM apartment";

// Windows replaces a file with _commit and MoveFileEx, which no seam sees.
const bool seams::sees_file_steps = false;
