// make_assets: draws every picture and synthesises every sound of the game,
// then packs the resource archive with Allegro's dat tool.
//
//   make_assets IMAGES_DIR HEADER WORK_DIR PASSWORD DAT_TOOL
//
// IMAGES_DIR receives the GIFs and tolvane.dat, HEADER the archive's index
// header, WORK_DIR the archive's pieces before packing and the desktop icons
// (WORK_DIR/icons), which only an installed game uses.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "draw.h"
#include "make.h"
#include "writers.h"

void fail(const std::string &what) {
  std::fprintf(stderr, "make_assets: %s\n", what.c_str());
  std::exit(1);
}

void make_dirs(const std::string &path) {
  for (size_t i = 1; i <= path.size(); i++) {
    if (i < path.size() && path[i] != '/') continue;
    std::string part = path.substr(0, i);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) fail("cannot make folder " + part);
  }
}

static std::string absolute(const std::string &path) {
  char *real = realpath(path.c_str(), nullptr);
  if (!real) fail("cannot find folder " + path);
  std::string out = real;
  std::free(real);
  return out;
}

int main(int argc, char **argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: make_assets IMAGES_DIR HEADER WORK_DIR PASSWORD DAT_TOOL\n");
    return 2;
  }
  std::string images = argv[1], header = argv[2], work = argv[3], password = argv[4], dat = argv[5];
  if (password.empty()) fail("the archive password is empty");
  make_dirs(images);
  make_dirs(work);
  std::string header_dir = header.substr(0, header.find_last_of('/'));
  if (header.find('/') != std::string::npos) make_dirs(header_dir);
  // dat runs inside the images folder, so every other path is made absolute.
  images = absolute(images);
  work = absolute(work);
  load_fonts();
  make_pictures(images);
  make_archive_parts(work);
  make_icons(work);
  make_installer_pictures(work);
  pack_archive(dat, password, images, work, header);
  return 0;
}
