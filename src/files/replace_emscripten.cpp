// Replacing a file whole in the browser: the files live in memory, where a
// write and a rename cannot be interrupted, and the page keeps a copy of the
// new text in the browser's storage (IndexedDB), written before this returns,
// from which it restores the file at the next visit.
#include <emscripten.h>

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
  const std::string tmp = std::string(path) + ".new";
  FILE *f = std::fopen(tmp.c_str(), "w");
  if (!f) return false;
  const size_t len = std::strlen(text);
  bool ok = std::fwrite(text, 1, len, f) == len;
  ok = std::fclose(f) == 0 && ok;
  ok = ok && std::rename(tmp.c_str(), path) == 0;
  if (!ok) {
    std::remove(tmp.c_str());
    return false;
  }
  // Storage that is blocked or full leaves the game playing on: the page
  // has told the player that progress will not be kept.
  keep_in_storage(path, text);
  return true;
}

}  // namespace lc
