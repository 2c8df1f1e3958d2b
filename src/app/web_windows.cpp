// The web link on Windows: the shell's "open" verb, which starts the
// player's default browser. Never cmd.exe: "start " plus an address with
// & or | in it would run other commands.
#include <allegro.h>
#include <winalleg.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "app/app.h"

namespace lc {

void open_web() {
  // ShellExecute may hand the address to shell extensions that need COM.
  static const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  (void)com;
  // lastcherry.cfg is UTF-8; the address reaches the browser unchanged.
  int n = MultiByteToWideChar(CP_UTF8, 0, web_address, -1, nullptr, 0);
  if (n <= 0) return;
  std::wstring utf16(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, web_address, -1, &utf16[0], n);
  // The shell puts the address inside the quotes of the browser's registered
  // command line ("%1"): a quote in it would end them and add arguments of
  // its own. %22 is the same character to a browser.
  std::wstring address;
  for (const wchar_t *c = utf16.c_str(); *c; c++) {
    if (*c == L'"')
      address += L"%22";
    else
      address += *c;
  }
  ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// The shell starts the browser on its own; there is nothing to collect.
void reap_web() {}

}  // namespace lc
