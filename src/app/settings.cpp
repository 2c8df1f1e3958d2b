#include <allegro.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "files/files.h"

namespace lc {

char web_address[1024] = "https://en.wikipedia.org/wiki/Nim";

// Copies through a string: the default Allegro hands back is the buffer
// itself. A value too long to hold ends start-up rather than being cut
// short into another address or password.
static void setting(const char *name, char *value, size_t size) {
  std::string text = get_config_string("game", name, value);
  if (text.size() >= size) {
    char what[96];
    std::snprintf(what, sizeof what, "%s is longer than %zu characters in", name, size - 1);
    fatal(what, "lastcherry.cfg");
  }
  std::snprintf(value, size, "%s", text.c_str());
}

bool is_web_address(const char *address) {
  const std::string a = address;
  const size_t colon = a.find("://");
  if (colon == std::string::npos) return false;
  std::string scheme = a.substr(0, colon);
  for (char &c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return false;
  const size_t from = colon + 3;
  const std::string authority = a.substr(from, a.find_first_of("/?#", from) - from);
  std::string host = authority.substr(authority.rfind('@') + 1);  // after any user:password@
  if (host.empty() || host[0] != '[') host = host.substr(0, host.find(':'));  // the port off, but not an IPv6 literal's
  return !host.empty() && host != "[]" &&
         std::none_of(host.begin(), host.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 127; });
}

// A missing file or key keeps the default. The password is never printed.
// Allegro's own configuration (allegro.cfg, ~/.allegrorc: the sound driver,
// for one) stays in force: lastcherry.cfg is read on top of it and put away.
void read_settings() {
  push_config_state();
  set_config_file("lastcherry.cfg");
  setting("web_address", web_address, sizeof web_address);
  // The link opens whatever the address names: a program, a local file or
  // another protocol's handler would be no web page.
  if (!is_web_address(web_address)) fatal("web_address is not an http:// or https:// address in", "lastcherry.cfg");
  setting("archive_password", archive_password, sizeof archive_password);
  pop_config_state();
}

}  // namespace lc
