// The game's files: the pictures, the resource archive and the progress file.
// Everything here is loaded once at start-up and kept until the process ends.
#pragma once
#include <allegro.h>

#include <chrono>
#include <string>

// POSIX already owns the global name select(), so the game lives in its own
// namespace; every name inside keeps its short form.
namespace lc {

// Pictures, filled by loading() in the order of image_table.
extern BITMAP *egg, *egg2, *egg3;      // fruit: on the tree, under the pointer, selected
extern BITMAP *cur, *hand;             // pointers: arrow, hand over the web link
extern BITMAP *won, *won1, *lose;      // result panels: level won, final win, lost
extern BITMAP *select;                 // the computer's-move panel
extern BITMAP *rem[22];                // number images, indexed by the number shown
extern BITMAP *lock;                   // padlock over a locked level button
extern BITMAP *i1, *i2, *i3, *i4;      // intro pictures
extern BITMAP *fly1, *fly2, *fly3;     // bird: wings up, level, down
extern BITMAP *ref;                    // back buffer of the menu, screens and match
extern BITMAP *buf1;                   // back buffer of the intro
// Seen only by players without a mouse (and one who turned the sound off):
extern BITMAP *tapnote;                // the match's hint of the controls, for a finger
extern BITMAP *keynote[4];             // ... for the keyboard, by level (1 to 3)
extern BITMAP *padnote;                // ... for a gamepad
extern BITMAP *ring;                   // the focus ring, drawn in nine pieces
extern BITMAP *rules_tap;              // "(tap)" under the match's Rules, for a finger
extern BITMAP *muted;                  // the mark that the sound is off

// One row of the image table; a null path means an 800 x 600 back buffer.
struct picture {
  const char *path;
  BITMAP **dest;
};
extern const picture image_table[];
extern const int image_count;
// Loaded after image_table, in this order.
extern const picture help_table[];
extern const int help_count;

// The resource archive "images/tolvane.dat", objects indexed by the DAT_ names.
extern DATAFILE *datafile;
extern char buf[256];
extern char archive_password[64];      // setting; default "quilm"
extern const int archive_objects;      // objects the game needs: 8

// The progress value read at start-up: the level the last win opened.
extern int arra;

void loading();
// Called between two pieces of the start-up's loading (a picture, an
// archive object): in the browser the page takes a turn there when the
// loading has held it a while (loading_emscripten.cpp); elsewhere nothing.
void loading_step();
void open_archive();
void read_progress();
void save_progress(int level);

// Writes text to a new file beside path, then renames it over path, so that
// path always holds the old text or the new, whole (one file per platform:
// replace_posix.cpp, replace_windows.cpp). The new file keeps the mode a
// plain fopen would give. False, and nothing left beside path, on failure.
bool replace_file(const char *path, const char *text);
// The temporary copy's name beside path, ending in six X for the random part:
// "images/.test.txt.lastcherry-XXXXXX" for "images/test.txt".
std::string temporary_template(const char *path);
// Removes the temporary copies beside path that a killed save left: only
// names temporary_template makes, and only those older than leftover_age.
void remove_leftovers(const char *path);
const std::chrono::seconds leftover_age(60);

// Reads the archive at path under the password set with packfile_password,
// compressed or not, and checks each bitmap and sample whole before it is
// built; objects of other kinds keep their place with a null dat. Null when
// the file is missing, damaged or under another password.
DATAFILE *read_archive(const char *path);
// Checks the loaded archive holds the game's eight objects of the right kinds.
const char *archive_fault(const DATAFILE *dat);

// GIF layer on giflib, plugged into Allegro.
void algif_init();
BITMAP *load_gif(const char *path, RGB *pal);
BITMAP *load_gif_pf(PACKFILE *f, RGB *pal);
int save_gif(const char *path, BITMAP *bmp, const RGB *pal);

// A read-only packfile over size bytes at data; m must outlive it.
struct memory_file {
  const unsigned char *data;
  long size, pos;
};
PACKFILE *open_memory(memory_file *m, const unsigned char *data, long size);
// Largest logical screen load_gif accepts, each side: far above the game's
// 800 x 600 pictures, far below what a hostile header could make it allocate.
const int gif_max_side = 4096;

}  // namespace lc

namespace lc {
// The archive's objects by their DAT_ index.
inline BITMAP *dat_bitmap(int index) { return static_cast<BITMAP *>(datafile[index].dat); }
inline SAMPLE *dat_sample(int index) { return static_cast<SAMPLE *>(datafile[index].dat); }
}  // namespace lc
