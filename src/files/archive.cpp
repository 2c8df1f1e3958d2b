// The resource archive "images/tolvane.dat": the four full-window pictures
// and the four sounds, in an Allegro datafile read under a password.
#include <cstring>

#include "files/files.h"
#include "tolvane.h"

namespace lc {

DATAFILE *datafile = nullptr;
char buf[256] = "";
char archive_password[64] = "quilm";
const int archive_objects = 8;

// Allegro's loader trusts every size it reads; these bound what we accept.
static const int max_objects = 1024;
static const long max_object_bytes = 64L << 20;
static const int max_side = 4096;

static long get32(PACKFILE *f) { return pack_mgetl(f); }

// Reads a chunk to its end and checks it holds exactly what its header says;
// for pictures and sounds, also that their own header agrees with that size.
static bool chunk_whole(PACKFILE *f, long type) {
  PACKFILE *c = pack_fopen_chunk(f, FALSE);
  if (!c) return false;
  long header[3] = {0, 0, 0};  // bits, width/freq, height/length
  bool ok = true;
  if (type == DAT_BITMAP || type == DAT_SAMPLE) {
    header[0] = static_cast<short>(pack_mgetw(c));
    header[1] = pack_mgetw(c);
    header[2] = type == DAT_BITMAP ? pack_mgetw(c) : get32(c);
    ok = !pack_ferror(c) && !pack_feof(c);
  }
  static char scratch[1 << 16];
  long got = 0;
  while (ok) {
    long n = pack_fread(scratch, sizeof scratch, c);
    if (n <= 0) break;
    got += n;
    if (got > max_object_bytes) ok = false;
  }
  if (ok && pack_ferror(c)) ok = false;
  if (ok && type == DAT_BITMAP) {
    long bits = header[0], w = header[1], h = header[2];
    long bytes = bits == 8 ? 1 : bits == 15 || bits == 16 ? 2 : bits == 24 ? 3 : bits == 32 || bits == -32 ? 4 : 0;
    ok = bytes && w > 0 && h > 0 && w <= max_side && h <= max_side && got == w * h * bytes;
  }
  if (ok && type == DAT_SAMPLE) {
    long bits = header[0], length = header[2];
    long per = (bits == 8 || bits == -8) ? 1 : (bits == 16 || bits == -16) ? 2 : 0;
    if (bits < 0) per *= 2;
    ok = per && length >= 0 && got == length * per;
  }
  pack_fclose_chunk(c);
  return ok;
}

bool archive_whole(const char *path) {
  PACKFILE *f = pack_fopen(path, F_READ_PACKED);
  if (!f) return false;
  bool ok = get32(f) == DAT_MAGIC;
  long count = ok ? get32(f) : 0;
  ok = ok && count > 0 && count <= max_objects;
  for (long i = 0; ok && i < count; i++) {
    long id = get32(f);
    while (ok && id == DAT_PROPERTY) {
      get32(f);  // property type
      long size = get32(f);
      ok = size >= 0 && size <= 4096 && !pack_feof(f) && pack_fseek(f, size) == 0;
      id = get32(f);
    }
    // Nested datafiles are not part of the game's archive.
    ok = ok && !pack_feof(f) && !pack_ferror(f) && id != DAT_FILE && chunk_whole(f, id);
  }
  pack_fclose(f);
  return ok;
}

const char *archive_fault(const DATAFILE *dat) {
  static const int kinds[archive_objects] = {
      DAT_BITMAP, DAT_SAMPLE, DAT_SAMPLE, DAT_BITMAP,
      DAT_SAMPLE, DAT_BITMAP, DAT_BITMAP, DAT_SAMPLE};
  for (int i = 0; i < archive_objects; i++) {
    if (dat[i].type == DAT_END) return "too few objects in the archive";
    if (dat[i].type != kinds[i] || !dat[i].dat) return "wrong kind of object in the archive";
  }
  return nullptr;
}

void open_archive() {
  packfile_password(archive_password);
  replace_filename(buf, buf, "images/tolvane.dat", sizeof buf);
  if (!archive_whole(buf)) fatal("cannot read the archive (missing, damaged or another password):", buf);
  datafile = load_datafile(buf);
  if (!datafile) fatal("cannot read the archive:", buf);
  if (const char *why = archive_fault(datafile)) fatal(why, buf);
  static_assert(DAT_GAME_BACKGROUND == 0 && DAT_INTRO_CUE == 7, "archive index header out of step");
}

}  // namespace lc
