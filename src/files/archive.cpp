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

// Reads the next limit bytes of f and keeps none of them; returns how many
// there were, stopping past max_object_bytes.
static long drain(PACKFILE *f, long limit) {
  static char scratch[1 << 16];
  long got = 0;
  while (got <= max_object_bytes && got < limit) {
    long want = sizeof scratch;
    if (limit - got < want) want = limit - got;
    long n = pack_fread(scratch, want, f);
    if (n <= 0) break;
    got += n;
  }
  return got;
}

// Reads an object's body, the next size bytes of f, and checks it holds
// exactly what it should; for pictures and sounds, also that their own
// header agrees with that size.
static bool body_whole(PACKFILE *f, long type, long size) {
  long header[3] = {0, 0, 0};  // bits, width/freq, height/length
  const long header_size = type == DAT_BITMAP ? 6 : 8;
  if (size < header_size) return false;
  header[0] = static_cast<short>(pack_mgetw(f));
  header[1] = pack_mgetw(f);
  header[2] = type == DAT_BITMAP ? pack_mgetw(f) : get32(f);
  if (pack_ferror(f) || pack_feof(f)) return false;
  const long rest = size - header_size;
  long got = drain(f, rest);
  if (got != rest || got > max_object_bytes || pack_ferror(f)) return false;
  if (type == DAT_BITMAP) {
    long bits = header[0], w = header[1], h = header[2];
    long bytes = bits == 8 ? 1 : bits == 15 || bits == 16 ? 2 : bits == 24 ? 3 : bits == 32 || bits == -32 ? 4 : 0;
    return bytes && w > 0 && h > 0 && w <= max_side && h <= max_side && got == w * h * bytes;
  }
  long bits = header[0], length = header[2];
  long per = (bits == 8 || bits == -8) ? 1 : (bits == 16 || bits == -16) ? 2 : 0;
  if (bits < 0) per *= 2;
  return per && length >= 0 && got == length * per;
}

// Checks one object's chunk, read straight from the archive: its two sizes,
// stored and unpacked, then its body.
static bool chunk_whole(PACKFILE *f, long type) {
  long stored = get32(f), size = get32(f);
  // Different sizes mean a compressed chunk, refused as below.
  return !pack_ferror(f) && stored == size && body_whole(f, type, size);
}

// Allegro's LZSS decoder starts from a window it leaves partly uninitialised
// (valgrind shows it): a damaged compressed archive can decode one way here
// and another way in load_datafile, so no check can vouch for it. The game's
// archive is packed uncompressed (dat -c0); a compressed one is refused.
bool archive_whole(const char *path) {
  PACKFILE *f = pack_fopen(path, F_READ_PACKED);
  if (!f) return false;
  bool ok = !f->normal.unpack_data && get32(f) == DAT_MAGIC;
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
    // The game's archive holds bitmaps and samples only. Allegro's loaders
    // for its other types (sprites, fonts, nested datafiles) trust their own
    // headers: a few bytes of sprite claiming 65535 x 65535 pixels crash it.
    ok = ok && !pack_feof(f) && !pack_ferror(f) && (id == DAT_BITMAP || id == DAT_SAMPLE) &&
         chunk_whole(f, id);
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
