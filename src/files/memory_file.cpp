// A read-only packfile over bytes in memory: the archive's objects are
// loaded from the very bytes that were checked.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "files/files.h"

namespace lc {

static memory_file *of(void *u) { return static_cast<memory_file *>(u); }

static int mem_close(void *) { return 0; }
static int mem_getc(void *u) {
  memory_file *m = of(u);
  // Allegro reads a picture a byte at a time: a long piece of loading.
  if ((m->pos & 0xffff) == 0xffff) loading_step();
  return m->pos < m->size ? m->data[m->pos++] : EOF;
}
static int mem_ungetc(int c, void *u) {
  memory_file *m = of(u);
  if (m->pos == 0) return EOF;
  m->pos--;
  return c;
}
static long mem_read(void *p, long n, void *u) {
  memory_file *m = of(u);
  const long k = std::max(0L, std::min(n, m->size - m->pos));
  if (k) std::memcpy(p, m->data + m->pos, k);
  m->pos += k;
  return k;
}
static int mem_putc(int, void *) { return EOF; }
static long mem_write(const void *, long, void *) { return 0; }
static int mem_seek(void *u, int offset) {
  memory_file *m = of(u);
  m->pos = std::min(m->pos + std::max(offset, 0), m->size);
  return 0;
}
static int mem_eof(void *u) { return of(u)->pos >= of(u)->size; }
static int mem_error(void *) { return 0; }

static const PACKFILE_VTABLE memory_vtable = {mem_close, mem_getc, mem_ungetc, mem_read, mem_putc,
                                              mem_write, mem_seek, mem_eof,    mem_error};

PACKFILE *open_memory(memory_file *m, const unsigned char *data, long size) {
  *m = {data, size, 0};
  return pack_fopen_vtable(&memory_vtable, m);
}

}  // namespace lc
