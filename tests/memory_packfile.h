// A read-only packfile over a memory buffer: the GIF loader's tests and its
// fuzz target feed it bytes through the same packfile path a file takes.
#pragma once
#include <allegro.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

// Opens data (size bytes) for reading; m must outlive the packfile.
inline PACKFILE *open_memory(memory *m, const uint8_t *data, long size) {
  *m = {data, size, 0};
  return pack_fopen_vtable(&memory_vtable, m);
}

}  // namespace
