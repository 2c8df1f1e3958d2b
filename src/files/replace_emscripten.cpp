// Replacing a file whole in the browser: the files live in memory, where a
// write and a rename cannot be interrupted, and the page keeps a copy of the
// new text in the browser's storage (IndexedDB), written before this returns,
// from which it restores the file at the next visit.
#include <emscripten.h>
#include <stdlib.h>  // mkstemp
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "files/files.h"

namespace lc {

EM_ASYNC_JS(int, keep_in_storage, (const char *path, const char *text), {
  if (!Module['keepFile']) return 0;
  return await Module['keepFile'](UTF8ToString(path), UTF8ToString(text)) ? 1 : 0;
});

bool replace_file(const char *path, const char *text) {
  // The temporary copy is named as on the desktop (temporary_template).
  std::string tmp = temporary_template(path);
  const int fd = mkstemp(&tmp[0]);
  if (fd < 0) return false;
  const size_t len = std::strlen(text);
  bool ok = fchmod(fd, 0644) == 0 && write(fd, text, len) == static_cast<ssize_t>(len);
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(tmp.c_str(), path) == 0;
  if (!ok) {
    unlink(tmp.c_str());
    return false;
  }
  // Storage that is blocked or full leaves the game playing on: the page
  // has told the player that progress will not be kept.
  keep_in_storage(path, text);
  return true;
}

}  // namespace lc
