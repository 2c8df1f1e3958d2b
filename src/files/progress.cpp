// The progress file "images/test.txt": one decimal integer, no newline.
#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "files/files.h"

namespace lc {

int arra = 0;

static const char progress_path[] = "images/test.txt";

// Reads like "%d" (blanks, an optional sign, digits, anything after ignored),
// but a number that does not fit an int counts as no number rather than
// whatever an overflowing scanf would leave.
void read_progress() {
  remove_leftovers(progress_path);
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

void save_progress(int lvl) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", lvl);
  replace_file(progress_path, text);
}

}  // namespace lc
