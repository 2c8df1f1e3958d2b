// The resource archive "images/tolvane.dat": the four full-window pictures
// and the four sounds, in an Allegro datafile read under a password.
//
// Allegro's load_datafile trusts every size it reads and crashes on a
// damaged file; and a compressed archive would be decoded twice, once to
// check it and once to load it, by an LZSS decoder that starts from a window
// it leaves partly unset, so the two decodings of a damaged file can differ.
// So the archive is read once, through Allegro's packfile layer (which undoes
// the password and the compression, of the whole file or of each object),
// every object is checked as it comes out, and Allegro's loader for its type
// builds it from those same bytes in memory.
#include <allegro.h>
#include <allegro/internal/aintern.h>  // _datafile_type: Allegro's loader for each object type

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/app.h"
#include "files/files.h"
#include "tolvane.h"

namespace lc {

DATAFILE *datafile = nullptr;
char buf[256] = "";
char archive_password[64] = "quilm";
const int archive_objects = 8;

// Far above what the game's archive holds, far below what a hostile header
// could make the loaders allocate.
static const long max_objects = 1024;
static const long max_object_bytes = 64L << 20;
static const long piece_bytes = 64L << 10;
static const long max_property_bytes = 4096;
static const int max_side = 4096;

// Reads the body of the object chunk f is at. pack_fopen_chunk undoes the
// object's own compression; the chunk ends early when the file does.
static bool read_chunk(PACKFILE *f, std::vector<unsigned char> &body) {
  PACKFILE *chunk = pack_fopen_chunk(f, FALSE);
  if (!chunk) return false;
  const long size = chunk->normal.todo;  // the unpacked size the chunk claims
  bool ok = size >= 0 && size <= max_object_bytes;
  if (ok) {
    body.resize(size);
    // In pieces: unpacking a full-window picture is a long piece of loading.
    for (long at = 0; ok && at < size; at += piece_bytes) {
      const long n = std::min(piece_bytes, size - at);
      ok = pack_fread(body.data() + at, n, chunk) == n && !pack_ferror(chunk);
      loading_step();
    }
    ok = ok && !pack_ferror(chunk);
  }
  pack_fclose_chunk(chunk);
  return ok && !pack_ferror(f);
}

static std::int64_t get16(const std::vector<unsigned char> &b, size_t at) { return b[at] << 8 | b[at + 1]; }

// Whether a body holds exactly the picture or sound its own header says.
// Sizes are worked out in 64 bits: a long is 32 on Windows, where a sound
// claiming 2^30 stereo frames would otherwise wrap round to a few bytes.
static bool body_whole(long type, const std::vector<unsigned char> &body) {
  const std::int64_t size = static_cast<std::int64_t>(body.size());
  if (type == DAT_BITMAP) {
    if (size < 6) return false;
    // -32 is a 32-bit picture with an alpha byte after each pixel's red,
    // green and blue; Allegro stores one without alpha in 3 bytes a pixel.
    const int bits = static_cast<std::int16_t>(get16(body, 0));
    const std::int64_t w = get16(body, 2), h = get16(body, 4);
    std::int64_t bytes = 0;
    if (bits == 8) bytes = 1;
    if (bits == 15 || bits == 16) bytes = 2;
    if (bits == 24 || bits == 32) bytes = 3;
    if (bits == -32) bytes = 4;
    return bytes && w > 0 && h > 0 && w <= max_side && h <= max_side && size - 6 == w * h * bytes;
  }
  if (size < 8) return false;
  const int bits = static_cast<std::int16_t>(get16(body, 0));  // negative: stereo
  const std::int64_t frames = get16(body, 4) << 16 | get16(body, 6);
  const std::int64_t bytes = (bits == 8 || bits == -8) ? 1 : (bits == 16 || bits == -16) ? 2 : 0;
  const std::int64_t channels = bits < 0 ? 2 : 1;
  return bytes && size - 8 == frames * bytes * channels;
}

// Allegro's loader for one object, fed the checked body from memory.
static void *load_object(long type, const std::vector<unsigned char> &body) {
  for (int i = 0; i < MAX_DATAFILE_TYPES; i++) {
    if (_datafile_type[i].type != type || !_datafile_type[i].load) continue;
    memory_file m;
    PACKFILE *f = open_memory(&m, body.data(), static_cast<long>(body.size()));
    if (!f) return nullptr;
    void *object = _datafile_type[i].load(f, static_cast<long>(body.size()));
    pack_fclose(f);
    return object;
  }
  return nullptr;
}

// Properties (an object's name, for one) come before it; the game uses none.
static bool skip_properties(PACKFILE *f, long &id) {
  static unsigned char scratch[max_property_bytes];
  id = pack_mgetl(f);
  while (id == DAT_PROPERTY) {
    pack_mgetl(f);  // the property's type
    const long size = pack_mgetl(f);
    if (size < 0 || size > max_property_bytes || pack_fread(scratch, size, f) != size) return false;
    id = pack_mgetl(f);
  }
  return !pack_feof(f) && !pack_ferror(f);
}

DATAFILE *read_archive(const char *path) {
  PACKFILE *f = pack_fopen(path, F_READ_PACKED);
  if (!f) return nullptr;
  const long count = pack_mgetl(f) == DAT_MAGIC ? pack_mgetl(f) : 0;
  if (count <= 0 || count > max_objects || pack_ferror(f)) {
    pack_fclose(f);
    return nullptr;
  }
  DATAFILE *dat = static_cast<DATAFILE *>(std::calloc(count + 1, sizeof(DATAFILE)));
  std::vector<unsigned char> body;
  long built = 0;
  for (; dat && built < count; built++) {
    long id = 0;
    if (!skip_properties(f, id) || id == DAT_END || !read_chunk(f, body)) break;
    dat[built].type = id;
    dat[built].size = static_cast<long>(body.size());
    // Only the game's own kinds are built. Allegro's loaders for the others
    // (sprites, fonts, nested datafiles) trust their own headers: a few bytes
    // of sprite claiming 65535 x 65535 pixels crash it. The rest, such as
    // the grabber information dat adds, is read through and left unbuilt.
    if (id != DAT_BITMAP && id != DAT_SAMPLE) continue;
    if (!body_whole(id, body) || !(dat[built].dat = load_object(id, body))) break;
    loading_step();
  }
  pack_fclose(f);
  if (!dat) return nullptr;
  dat[built].type = DAT_END;
  if (built < count) {
    unload_datafile(dat);
    return nullptr;
  }
  return dat;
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
  datafile = read_archive(buf);
  if (!datafile) fatal("cannot read the archive (missing, damaged or another password):", buf);
  if (const char *why = archive_fault(datafile)) fatal(why, buf);
  static_assert(DAT_GAME_BACKGROUND == 0 && DAT_INTRO_CUE == 7, "archive index header out of step");
}

}  // namespace lc
