// The generator's stages, run in this order by main().
#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

// Writes the 39 GIF pictures into dir, and those for players without a mouse.
void make_pictures(const std::string &dir);
// Writes the archive's 8 pieces (24-bit BMPs and mono WAVs) into work_dir.
void make_archive_parts(const std::string &work_dir);
// Writes the desktop icon in every size into work_dir/icons/hicolor.
void make_icons(const std::string &work_dir);
// Writes the Windows installer's side and header pictures into
// work_dir/installer (welcome.bmp, header.bmp).
void make_installer_pictures(const std::string &work_dir);
// Packs them with Allegro's dat tool into images_dir/tolvane.dat and writes
// the index header.
void pack_archive(const std::string &dat_tool, const std::string &password, const std::string &images_dir,
                  const std::string &work_dir, const std::string &header);

// One object of the resource archive, in archive order.
struct archive_object {
  const char *name;                 // the DAT_ name the game indexes it by
  const char *file;                 // the piece written into the work folder
  void (*draw)(cairo_t *);          // an 800 x 600 picture, or
  std::vector<int16_t> (*sound)();  // a sound
};
extern const archive_object archive_objects[];
extern const int archive_object_count;
