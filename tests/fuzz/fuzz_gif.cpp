// libFuzzer target for the GIF loader. Input arrives through a memory-backed
// packfile, the same path a file, a datafile chunk or a password takes.
#include <allegro.h>
#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "files/files.h"

namespace {

// giflib reading straight from the input, for the oracle below.
int read_memory(GifFileType *gif, GifByteType *dest, int n) {
  lc::memory_file *m = static_cast<lc::memory_file *>(gif->UserData);
  const long k = std::max(0L, std::min(static_cast<long>(n), m->size - m->pos));
  if (k) std::memcpy(dest, m->data + m->pos, k);
  m->pos += k;
  return static_cast<int>(k);
}

// The 16-bit colours a picture of this file may hold: the mask colour and
// every colour of its global and local tables. false when giflib cannot walk
// the file to its end, and nothing can be said.
bool colours_of(const uint8_t *data, size_t size, std::vector<bool> *allowed) {
  lc::memory_file m = {data, static_cast<long>(size), 0};
  int error = 0;
  GifFileType *gif = DGifOpen(&m, read_memory, &error);
  if (!gif) return false;
  allowed->assign(1 << 16, false);
  (*allowed)[makecol16(255, 0, 255)] = true;
  auto add = [allowed](const ColorMapObject *map) {
    for (int i = 0; map && map->Colors && i < map->ColorCount; i++)
      (*allowed)[makecol16(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue)] = true;
  };
  add(gif->SColorMap);
  bool walked = false;
  for (bool more = true; more;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    int code = 0;
    GifByteType *block = nullptr;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) break;
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) break;
      add(gif->Image.ColorMap);
      if (DGifGetCode(gif, &code, &block) == GIF_ERROR) break;
      while (block && DGifGetCodeNext(gif, &block) != GIF_ERROR) {
      }
      if (block) break;
    } else if (type == EXTENSION_RECORD_TYPE) {
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) break;
      while (block && DGifGetExtensionNext(gif, &block) != GIF_ERROR) {
      }
      if (block) break;
    } else {
      walked = type == TERMINATE_RECORD_TYPE;
      more = false;
    }
  }
  DGifCloseFile(gif, &error);
  return walked;
}

}  // namespace

// Fills every allocation with 0xbe, whatever its size: a pixel the loader
// never wrote then reads 0xbebe, which the oracle below can see.
extern "C" const char *__asan_default_options() { return "max_malloc_fill_size=268435456"; }

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // No display: memory bitmaps are all the loader needs.
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
  set_color_depth(16);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  lc::memory_file m;
  PACKFILE *f = lc::open_memory(&m, data, static_cast<long>(size));
  if (!f) return 0;
  PALETTE pal;
  // Every other input also asks for the palette, so that path is fuzzed too.
  BITMAP *bmp = lc::load_gif_pf(f, size % 2 ? pal : nullptr);
  pack_fclose(f);
  if (bmp) {
    // A picture that loads must be as large as its logical screen says.
    if (size < 10 || bmp->w != (data[6] | data[7] << 8) || bmp->h != (data[8] | data[9] << 8))
      __builtin_trap();
    // And every pixel is the mask colour or one of the file's colours.
    std::vector<bool> allowed;
    if (colours_of(data, size, &allowed) && !allowed[0xbebe])
      for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++)
          if (!allowed[reinterpret_cast<uint16_t *>(bmp->line[y])[x]]) __builtin_trap();
    destroy_bitmap(bmp);
  }
  return 0;
}
