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

// Reads at most limit bytes of f (all it holds when limit < 0) and keeps
// none of them; returns how many there were, stopping past max_object_bytes.
static long drain(PACKFILE *f, long limit) {
  static char scratch[1 << 16];
  long got = 0;
  while (got <= max_object_bytes && (limit < 0 || got < limit)) {
    long want = sizeof scratch;
    if (limit >= 0 && limit - got < want) want = limit - got;
    long n = pack_fread(scratch, want, f);
    if (n <= 0) break;
    got += n;
  }
  return got;
}

// Reads an object's body, the next size bytes of f (all of f, a chunk, when
// size < 0), and checks it holds exactly what it should; for pictures and
// sounds, also that their own header agrees with that size.
static bool body_whole(PACKFILE *f, long type, long size) {
  long header[3] = {0, 0, 0};  // bits, width/freq, height/length
  long header_size = 0;
  bool ok = true;
  if (type == DAT_BITMAP || type == DAT_SAMPLE) {
    header_size = type == DAT_BITMAP ? 6 : 8;
    if (size >= 0 && size < header_size) return false;
    header[0] = static_cast<short>(pack_mgetw(f));
    header[1] = pack_mgetw(f);
    header[2] = type == DAT_BITMAP ? pack_mgetw(f) : get32(f);
    ok = !pack_ferror(f) && !pack_feof(f);
  }
  const long rest = size < 0 ? -1 : size - header_size;
  long got = ok ? drain(f, rest) : 0;
  ok = ok && got <= max_object_bytes && !pack_ferror(f) && (rest < 0 || got == rest);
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
  return ok;
}

enum chunk_check { chunk_bad, chunk_good, chunk_packed };

// Checks one object's chunk. A chunk stored plain (its two sizes equal) is
// read straight from the archive: Allegro's chunk reader would take every
// byte through the archive a second time, which doubled the check's time.
// Only the chunk reader can unpack a compressed chunk, and it must read the
// sizes itself, so meeting one means starting over with direct off.
static chunk_check chunk_whole(PACKFILE *f, long type, bool direct) {
  if (direct) {
    long stored = get32(f), size = get32(f);
    if (pack_ferror(f)) return chunk_bad;
    if (stored != size || size < 0) return chunk_packed;
    return body_whole(f, type, size) ? chunk_good : chunk_bad;
  }
  PACKFILE *c = pack_fopen_chunk(f, FALSE);
  if (!c) return chunk_bad;
  bool ok = body_whole(c, type, -1);
  pack_fclose_chunk(c);
  return ok ? chunk_good : chunk_bad;
}

static chunk_check objects_whole(const char *path, bool direct) {
  PACKFILE *f = pack_fopen(path, F_READ_PACKED);
  if (!f) return chunk_bad;
  chunk_check result = get32(f) == DAT_MAGIC ? chunk_good : chunk_bad;
  long count = result == chunk_good ? get32(f) : 0;
  if (count <= 0 || count > max_objects) result = chunk_bad;
  for (long i = 0; result == chunk_good && i < count; i++) {
    long id = get32(f);
    bool ok = true;
    while (ok && id == DAT_PROPERTY) {
      get32(f);  // property type
      long size = get32(f);
      ok = size >= 0 && size <= 4096 && !pack_feof(f) && pack_fseek(f, size) == 0;
      id = get32(f);
    }
    // The game's archive holds bitmaps and samples only. Allegro's loaders
    // for its other types (sprites, fonts, nested datafiles) trust their own
    // headers: a few bytes of sprite claiming 65535 x 65535 pixels crash it.
    ok = ok && !pack_feof(f) && !pack_ferror(f) && (id == DAT_BITMAP || id == DAT_SAMPLE);
    result = ok ? chunk_whole(f, id, direct) : chunk_bad;
  }
  pack_fclose(f);
  return result;
}

bool archive_whole(const char *path) {
  chunk_check result = objects_whole(path, true);
  if (result == chunk_packed) result = objects_whole(path, false);
  return result == chunk_good;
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
