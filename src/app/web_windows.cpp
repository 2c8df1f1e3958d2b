// The web link on Windows: the shell's "open" verb (ShellExecuteExW), which
// starts the player's default browser. Never cmd.exe: "start " plus an
// address with & or | in it would run other commands.
#include <allegro.h>
#include <winalleg.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <system_error>
#include <thread>

#include "app/app.h"

namespace lc {

// The shell puts the address inside the quotes of the browser's registered
// command line ("%1"), or with no quotes at all (%1): a quote would end
// them, a space or a control character start another argument. As %22,
// %20 and the like they are the same characters to a browser. A C1 control
// (U+0080 to U+009F) is encoded as its two UTF-8 bytes.
static std::string shell_address(const char *address) {
  std::string out;
  for (const unsigned char *c = reinterpret_cast<const unsigned char *>(address); *c; c++) {
    const bool c1 = c[0] == 0xC2 && c[1] >= 0x80 && c[1] <= 0x9F;
    if (*c <= ' ' || *c == '"' || *c == 0x7F || c1) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", *c);
      out += hex;
      if (c1) {
        std::snprintf(hex, sizeof hex, "%%%02X", *++c);
        out += hex;
      }
    } else {
      out += static_cast<char>(*c);
    }
  }
  return out;
}

void open_web() {
  // lastcherry.cfg is UTF-8; the shell takes UTF-16.
  const std::string address = shell_address(web_address);
  int n = MultiByteToWideChar(CP_UTF8, 0, address.c_str(), -1, nullptr, 0);
  if (n <= 0) return;
  std::wstring utf16(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, address.c_str(), -1, &utf16[0], n);
  // A thread of its own, with its own copy of the address: the shell may be
  // slow, and it wants COM apartment-threaded, which the game's thread
  // cannot give (Allegro has made it multithreaded).
  try {
    std::thread([utf16] {
      const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
      SHELLEXECUTEINFOW run = {};
      run.cbSize = sizeof run;
      // This thread has no message loop and ends as soon as the call
      // returns: the shell must finish the launch (DDE, a handler of its
      // own) before it returns, not hand it on to this thread.
      run.fMask = SEE_MASK_NOASYNC;
      run.lpVerb = L"open";
      run.lpFile = utf16.c_str();
      run.nShow = SW_SHOWNORMAL;
      ShellExecuteExW(&run);
      if (com) CoUninitialize();
    }).detach();
  } catch (const std::system_error &) {
    // No thread to be had: the press opens nothing, the game goes on.
  }
}

// The shell starts the browser on its own; there is nothing to collect.
void reap_web() {}

}  // namespace lc
