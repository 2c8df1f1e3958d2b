// Replacing a file whole on Linux: a fresh file beside it, flushed to disk,
// renamed over it. rename() is atomic, so readers and a kill at any moment
// see the old text or the new.
#include <fcntl.h>
#include <stdlib.h>  // mkstemp
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "files/files.h"

namespace lc {

// The mode a plain fopen(path, "w") would leave: the old file's, or what the
// umask allows a new one.
static mode_t fopen_mode(const char *path) {
  struct stat st = {};
  if (stat(path, &st) == 0) return st.st_mode & 07777;
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool replace_file(const char *path, const char *text) {
  std::string tmp = temporary_template(path);
  int fd = mkstemp(&tmp[0]);
  if (fd < 0) return false;
  const size_t len = std::strlen(text);
  bool ok = fchmod(fd, fopen_mode(path)) == 0 && write(fd, text, len) == static_cast<ssize_t>(len) &&
            fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(tmp.c_str(), path) == 0;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

}  // namespace lc
