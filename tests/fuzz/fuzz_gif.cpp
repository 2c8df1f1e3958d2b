// libFuzzer target for the GIF loader. Input arrives through a memory-backed
// packfile, the same path a file, a datafile chunk or a password takes.
#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "files/files.h"

namespace {

struct memory {
  const uint8_t *data;
  long size, pos;
};

int mem_close(void *) { return 0; }
int mem_getc(void *u) {
  memory *m = static_cast<memory *>(u);
  return m->pos < m->size ? m->data[m->pos++] : EOF;
}
int mem_ungetc(int c, void *u) {
  memory *m = static_cast<memory *>(u);
  if (m->pos == 0) return EOF;
  m->pos--;
  return c;
}
long mem_read(void *p, long n, void *u) {
  memory *m = static_cast<memory *>(u);
  const long k = std::max(0L, std::min(n, m->size - m->pos));
  if (k) std::memcpy(p, m->data + m->pos, k);
  m->pos += k;
  return k;
}
int mem_putc(int, void *) { return EOF; }
long mem_write(const void *, long, void *) { return 0; }
int mem_seek(void *u, int offset) {
  memory *m = static_cast<memory *>(u);
  m->pos = std::min(m->pos + offset, m->size);
  return 0;
}
int mem_eof(void *u) {
  memory *m = static_cast<memory *>(u);
  return m->pos >= m->size;
}
int mem_error(void *) { return 0; }
const PACKFILE_VTABLE memory_vtable = {mem_close, mem_getc, mem_ungetc, mem_read, mem_putc,
                                       mem_write, mem_seek, mem_eof,    mem_error};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // No display: memory bitmaps are all the loader needs.
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
  set_color_depth(16);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  memory m = {data, static_cast<long>(size), 0};
  PACKFILE *f = pack_fopen_vtable(&memory_vtable, &m);
  if (!f) return 0;
  PALETTE pal;
  // Every other input also asks for the palette, so that path is fuzzed too.
  BITMAP *bmp = lc::load_gif_pf(f, size % 2 ? pal : nullptr);
  pack_fclose(f);
  if (bmp) {
    // A picture that loads must be as large as its logical screen says.
    if (size < 10 || bmp->w != (data[6] | data[7] << 8) || bmp->h != (data[8] | data[9] << 8))
      __builtin_trap();
    destroy_bitmap(bmp);
  }
  return 0;
}
