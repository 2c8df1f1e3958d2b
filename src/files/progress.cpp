// The progress file "images/test.txt": one decimal integer, no newline.
#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "files/files.h"

namespace lc {

int arra = 0;

static const char progress_path[] = "images/test.txt";

// Reads like "%d" (blanks, an optional sign, digits, anything after ignored),
// but a number that does not fit an int counts as no number rather than
// whatever an overflowing scanf would leave.
void read_progress() {
  FILE *f = std::fopen(progress_path, "r");
  if (!f) return;
  int ch = std::fgetc(f);
  while (ch != EOF && std::isspace(ch)) ch = std::fgetc(f);
  char text[24] = {};
  int len = 0;
  if (ch == '+' || ch == '-') {
    text[len++] = static_cast<char>(ch);
    ch = std::fgetc(f);
  }
  while (ch != EOF && std::isdigit(ch) && len < static_cast<int>(sizeof text) - 1) {
    text[len++] = static_cast<char>(ch);
    ch = std::fgetc(f);
  }
  bool overlong = ch != EOF && std::isdigit(ch);
  std::fclose(f);

  char *end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (end == text || overlong || errno == ERANGE || value < INT_MIN || value > INT_MAX) return;
  arra = static_cast<int>(value);
}

// Written to a fresh file beside the old one and renamed over it, so a crash
// or a kill mid-write leaves either the old value or the new one.
void save_progress(int lvl) {
  char tmp[] = "images/test.txt.XXXXXX";
  int fd = mkstemp(tmp);
  if (fd < 0) return;
  fchmod(fd, 0644);  // mkstemp makes it private; keep the mode a plain fopen gives
  FILE *f = fdopen(fd, "w");
  if (!f) {
    close(fd);
    unlink(tmp);
    return;
  }
  bool ok = std::fprintf(f, "%d", lvl) > 0 && std::fflush(f) == 0 && fsync(fd) == 0;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp, progress_path) != 0) unlink(tmp);
}

}  // namespace lc
