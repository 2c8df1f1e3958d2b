/*
 * Fills the global picture pointers from two tables that pair a file path with the address of the
 * pointer to set. loading() walks the first table, then the second, and hands each row to load(),
 * which stores the bitmap through that address or ends the process. Code that runs after loading()
 * can therefore use the listed pointers without null checks. Allegro and its colour depth must be
 * set up first, because both pictures and back buffers come from create_bitmap, which uses the
 * current depth.
 */
#include "app/app.h"
#include "files/files.h"

namespace lc {

BITMAP *egg = nullptr, *egg2 = nullptr, *egg3 = nullptr;
BITMAP *cur = nullptr, *hand = nullptr;
BITMAP *won = nullptr, *won1 = nullptr, *lose = nullptr;
BITMAP *select = nullptr;
BITMAP *rem[22] = {};
BITMAP *lock = nullptr;
BITMAP *i1 = nullptr, *i2 = nullptr, *i3 = nullptr, *i4 = nullptr;
BITMAP *fly1 = nullptr, *fly2 = nullptr, *fly3 = nullptr;
BITMAP *ref = nullptr;
BITMAP *buf1 = nullptr;
// keynote[0] has no row in help_table and stays null, so index it from 1.
BITMAP *tapnote = nullptr, *keynote[4] = {}, *padnote = nullptr;
BITMAP *ring = nullptr, *muted = nullptr, *rules_tap = nullptr;

// Load order is part of the game's contract: "10.gif" comes before "0.gif",
// and the intro files are numbered one lower than their pictures.
const picture image_table[] = {
    {"images/cherry.gif", &egg},     {"images/cherry2.gif", &egg2},
    {"images/cursor.gif", &cur},     {"images/win.gif", &won},
    {"images/finalwin.gif", &won1},  {"images/lose.gif", &lose},
    {"images/sel1.gif", &select},    {"images/10.gif", &rem[10]},
    {"images/0.gif", &rem[0]},       {"images/1.gif", &rem[1]},
    {"images/2.gif", &rem[2]},       {"images/3.gif", &rem[3]},
    {"images/4.gif", &rem[4]},       {"images/5.gif", &rem[5]},
    {"images/6.gif", &rem[6]},       {"images/7.gif", &rem[7]},
    {"images/8.gif", &rem[8]},       {"images/9.gif", &rem[9]},
    {"images/11.gif", &rem[11]},     {"images/12.gif", &rem[12]},
    {"images/13.gif", &rem[13]},     {"images/14.gif", &rem[14]},
    {"images/15.gif", &rem[15]},     {"images/16.gif", &rem[16]},
    {"images/17.gif", &rem[17]},     {"images/18.gif", &rem[18]},
    {"images/19.gif", &rem[19]},     {"images/20.gif", &rem[20]},
    {"images/21.gif", &rem[21]},     {"images/big.gif", &egg3},
    {"images/hand.gif", &hand},      {nullptr, &ref},
    {"images/lock.gif", &lock},      {"images/i.gif", &i1},
    {"images/i1.gif", &i2},          {"images/i2.gif", &i3},
    {"images/i3.gif", &i4},          {"images/fly1.gif", &fly1},
    {"images/fly2.gif", &fly2},      {"images/fly3.gif", &fly3},
    {nullptr, &buf1},
};
// Counted from the rows, 41 here, so a new row needs no other edit.
const int image_count = sizeof image_table / sizeof image_table[0];

const picture help_table[] = {
    {"images/hint-tap.gif", &tapnote},     {"images/hint-keys1.gif", &keynote[1]},
    {"images/hint-keys2.gif", &keynote[2]}, {"images/hint-keys3.gif", &keynote[3]},
    {"images/hint-pad.gif", &padnote},     {"images/focus.gif", &ring},
    {"images/muted.gif", &muted},          {"images/rules-tap.gif", &rules_tap},
};
const int help_count = sizeof help_table / sizeof help_table[0];

// A back buffer's pixels are undefined until something draws on it.
static void load(const picture &p) {
  *p.dest = p.path ? load_gif(p.path, nullptr) : create_bitmap(800, 600);
  // With a null path fatal() prints the message alone.
  if (!*p.dest) fatal(p.path ? "cannot load" : "out of memory for a back buffer", p.path);
}

// Call it once: a second run would overwrite the pointers and leak the first bitmaps.
void loading() {
  for (const picture &p : image_table) {
    load(p);
    loading_step();
  }
  for (const picture &p : help_table) {
    load(p);
    loading_step();
  }
}

}  // namespace lc
