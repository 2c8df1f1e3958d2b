// Replacing a file whole on Windows: a fresh file beside it, committed to
// disk, moved over it. rename() refuses an existing target there;
// MoveFileEx replaces it in one step.
#include <allegro.h>
#include <winalleg.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "files/files.h"

namespace lc {

// The temporary name with its six X as letters or digits, created only if
// it did not exist.
static int create_beside(const char *path, std::string &tmp) {
  static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::minstd_rand pick(GetTickCount() ^ GetCurrentProcessId());
  for (int attempt = 0; attempt < 100; attempt++) {
    tmp = temporary_template(path);
    for (size_t i = tmp.size() - 6; i < tmp.size(); i++) tmp[i] = chars[pick() % (sizeof chars - 1)];
    int fd = -1;
    if (_sopen_s(&fd, tmp.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _SH_DENYRW,
                 _S_IREAD | _S_IWRITE) == 0)
      return fd;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool replace_file(const char *path, const char *text) {
  std::string tmp;
  int fd = create_beside(path, tmp);
  if (fd < 0) return false;
  const unsigned len = static_cast<unsigned>(std::strlen(text));
  bool ok = _write(fd, text, len) == static_cast<int>(len) && _commit(fd) == 0;
  ok = _close(fd) == 0 && ok;
  ok = ok && MoveFileExA(tmp.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) _unlink(tmp.c_str());
  return ok;
}

}  // namespace lc
