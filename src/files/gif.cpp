// GIF pictures on giflib. Everything goes through Allegro's packfiles, so a
// packfile password, a datafile chunk or a memory-backed packfile all work
// the same way as a plain file.
#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "files/files.h"

namespace lc {

// Signature and logical screen descriptor. We read them ourselves so that a
// wrong version or a hostile screen size is refused before giflib allocates.
static const int head_size = 13;
static const int stamp_size = 6;

// GIF stores sizes in 16 bits.
static const int gif_limit = 65535;

// Disposal code 0: the file asks for nothing, which viewers treat as "keep".
static const int disposal_unset = 0;

struct reader {
  PACKFILE *f;
  unsigned char head[head_size];
  int head_pos;
};

// giflib's input: first the bytes we already took, then the packfile.
static int read_packfile(GifFileType *gif, GifByteType *dest, int n) {
  reader *r = static_cast<reader *>(gif->UserData);
  int done = 0;
  while (done < n && r->head_pos < head_size) dest[done++] = r->head[r->head_pos++];
  if (done < n) {
    long got = pack_fread(dest + done, n - done, r->f);
    if (got > 0) done += static_cast<int>(got);
  }
  return done;
}

static int write_packfile(GifFileType *gif, const GifByteType *src, int n) {
  long put = pack_fwrite(src, n, static_cast<PACKFILE *>(gif->UserData));
  return put > 0 ? static_cast<int>(put) : 0;
}

// A rectangle already clipped to the canvas.
struct area {
  int x, y, w, h;
};

// What happens to the last painted image once the next one arrives.
struct pending_disposal {
  int mode;
  area where;
  BITMAP *before;  // canvas under the image, for "restore to previous"
};

struct canvas {
  BITMAP *bmp;
  int mask;
  pending_disposal pending;
  int images;
  GifColorType first_local[256];  // the palette answer when there is no global table
  int first_local_count;
};

static GraphicsControlBlock no_control() {
  GraphicsControlBlock gcb = {disposal_unset, false, 0, NO_TRANSPARENT_COLOR};
  return gcb;
}

static bool read_extension(GifFileType *gif, GraphicsControlBlock *gcb) {
  int code = 0;
  GifByteType *block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block) {
    GraphicsControlBlock parsed = no_control();
    // A malformed control block is ignored rather than fatal, as viewers do.
    if (DGifExtensionToGCB(block[0], block + 1, &parsed) == GIF_OK) *gcb = parsed;
  }
  while (block)
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  return true;
}

static void dispose_previous(canvas *c) {
  pending_disposal &p = c->pending;
  if (p.where.w > 0 && p.where.h > 0) {
    if (p.mode == DISPOSE_BACKGROUND)
      rectfill(c->bmp, p.where.x, p.where.y, p.where.x + p.where.w - 1,
               p.where.y + p.where.h - 1, c->mask);
    else if (p.mode == DISPOSE_PREVIOUS && p.before)
      blit(p.before, c->bmp, 0, 0, p.where.x, p.where.y, p.where.w, p.where.h);
  }
  if (p.before) destroy_bitmap(p.before);
  p = pending_disposal{disposal_unset, area{0, 0, 0, 0}, nullptr};
}

// Drains the image's data blocks without decoding them.
static bool skip_image_data(GifFileType *gif) {
  int code_size = 0;
  GifByteType *block = nullptr;
  if (DGifGetCode(gif, &code_size, &block) == GIF_ERROR) return false;
  while (block)
    if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
  return true;
}

// Rows of an image in the order they are stored.
static std::vector<int> row_order(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(height);
  if (!interlaced) {
    for (int y = 0; y < height; y++) rows.push_back(y);
    return rows;
  }
  static const int first[4] = {0, 4, 2, 1};
  static const int step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; pass++)
    for (int y = first[pass]; y < height; y += step[pass]) rows.push_back(y);
  return rows;
}

// Writes one decoded row straight into the bitmap's line: the pictures are
// memory bitmaps, and putpixel per pixel added two thirds to giflib's own
// decoding time.
// With paints null every pixel is written (see read_image).
template <class T>
static void paint_pixels(T *dest, int count, const GifPixelType *index, const int *colour,
                         const bool *paints) {
  if (!paints) {
    for (int x = 0; x < count; x++) dest[x] = static_cast<T>(colour[index[x]]);
    return;
  }
  for (int x = 0; x < count; x++)
    if (paints[index[x]]) dest[x] = static_cast<T>(colour[index[x]]);
}

static void paint_row(BITMAP *bmp, int y, const area &clip, const GifPixelType *index,
                      const int *colour, const bool *paints) {
  unsigned char *line = bmp->line[y];
  switch (bitmap_color_depth(bmp)) {
    case 8:
      paint_pixels(line + clip.x, clip.w, index, colour, paints);
      break;
    case 15:
    case 16:
      paint_pixels(reinterpret_cast<uint16_t *>(line) + clip.x, clip.w, index, colour, paints);
      break;
    case 24:
      // Three bytes a pixel, low byte first, as Allegro's own 24-bit putpixel.
      for (int x = 0; x < clip.w; x++)
        if (!paints || paints[index[x]]) {
          unsigned char *p = line + 3 * (clip.x + x);
          const int c = colour[index[x]];
          p[0] = c & 0xFF;
          p[1] = (c >> 8) & 0xFF;
          p[2] = (c >> 16) & 0xFF;
        }
      break;
    default:
      paint_pixels(reinterpret_cast<uint32_t *>(line) + clip.x, clip.w, index, colour, paints);
      break;
  }
}

static bool read_image(GifFileType *gif, canvas *c, const GraphicsControlBlock &gcb) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
  const GifImageDesc desc = gif->Image;
  if (desc.Width > gif_max_side || desc.Height > gif_max_side) return false;

  const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  const int map_count = map && map->Colors ? std::min(map->ColorCount, 256) : 0;
  if (c->images == 0 && desc.ColorMap) {
    c->first_local_count = map_count;
    std::memcpy(c->first_local, map->Colors, sizeof(GifColorType) * map_count);
  }
  c->images++;

  dispose_previous(c);

  BITMAP *bmp = c->bmp;
  const int x0 = std::min(desc.Left, bmp->w);
  const int y0 = std::min(desc.Top, bmp->h);
  const area clip = {x0, y0, std::min(desc.Left + desc.Width, bmp->w) - x0,
                     std::min(desc.Top + desc.Height, bmp->h) - y0};

  // The canvas starts all mask colour. An opening image over the whole of it
  // (most pictures) writes every pixel itself instead, the mask colour where
  // it paints nothing, and spares a pass over the canvas.
  const bool fills = c->images == 1 && clip.x == 0 && clip.y == 0 && clip.w == bmp->w &&
                     clip.h == bmp->h && gcb.DisposalMode != DISPOSE_PREVIOUS;
  if (c->images == 1 && !fills) clear_to_color(bmp, c->mask);

  BITMAP *before = nullptr;
  if (gcb.DisposalMode == DISPOSE_PREVIOUS && clip.w > 0 && clip.h > 0) {
    before = create_bitmap(clip.w, clip.h);
    if (!before) return false;
    blit(bmp, before, clip.x, clip.y, 0, 0, clip.w, clip.h);
  }
  c->pending = pending_disposal{gcb.DisposalMode, clip, before};

  if (desc.Width == 0 || desc.Height == 0) return skip_image_data(gif);

  // Indices past the colour table, like the transparent one, paint nothing.
  const int depth = bitmap_color_depth(bmp);
  int colour[256] = {};
  bool paints[256] = {};
  for (int i = 0; i < map_count; i++) {
    const GifColorType &rgb = map->Colors[i];
    colour[i] = makecol_depth(depth, rgb.Red, rgb.Green, rgb.Blue);
    paints[i] = i != gcb.TransparentColor;
  }
  if (fills)
    for (int i = 0; i < 256; i++)
      if (!paints[i]) colour[i] = c->mask;

  std::vector<GifPixelType> line(desc.Width, 0);
  int done = 0;
  for (int row : row_order(desc.Height, desc.Interlace)) {
    if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return false;
    if (++done % 32 == 0) loading_step();  // a full-window picture is a long piece
    const int y = desc.Top + row;
    if (y >= bmp->h || clip.w <= 0) continue;
    paint_row(bmp, y, clip, line.data() + (clip.x - desc.Left), colour, fills ? nullptr : paints);
  }
  return true;
}

static void fill_palette(const GifFileType *gif, const canvas &c, RGB *pal) {
  const GifColorType *colours = c.first_local;
  int count = c.first_local_count;
  if (gif->SColorMap && gif->SColorMap->Colors) {
    colours = gif->SColorMap->Colors;
    count = std::min(gif->SColorMap->ColorCount, 256);
  }
  for (int i = 0; i < 256; i++) {
    const GifColorType rgb = i < count ? colours[i] : GifColorType{0, 0, 0};
    pal[i].r = rgb.Red >> 2;
    pal[i].g = rgb.Green >> 2;
    pal[i].b = rgb.Blue >> 2;
    pal[i].filler = 0;
  }
}

static bool decode(GifFileType *gif, canvas *c) {
  GraphicsControlBlock gcb = no_control();
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    switch (type) {
      case EXTENSION_RECORD_TYPE:
        if (!read_extension(gif, &gcb)) return false;
        break;
      case IMAGE_DESC_RECORD_TYPE:
        if (!read_image(gif, c, gcb)) return false;
        // A control block governs only the image that follows it.
        gcb = no_control();
        break;
      case TERMINATE_RECORD_TYPE:
        return c->images > 0;
      default:
        return false;
    }
  }
}

BITMAP *load_gif_pf(PACKFILE *f, RGB *pal) {
  if (!f) return nullptr;
  reader r = {f, {}, 0};
  if (pack_fread(r.head, head_size, f) != head_size) return nullptr;
  // giflib compares only "GIF"; the game takes the two real versions only.
  if (std::memcmp(r.head, GIF87_STAMP, stamp_size) != 0 &&
      std::memcmp(r.head, GIF89_STAMP, stamp_size) != 0)
    return nullptr;
  const int width = r.head[6] | r.head[7] << 8;
  const int height = r.head[8] | r.head[9] << 8;
  if (width < 1 || height < 1 || width > gif_max_side || height > gif_max_side) return nullptr;

  int error = 0;
  GifFileType *gif = DGifOpen(&r, read_packfile, &error);
  if (!gif) return nullptr;

  canvas c = {create_bitmap(width, height), 0,
              pending_disposal{disposal_unset, area{0, 0, 0, 0}, nullptr},
              0, {}, 0};
  bool ok = c.bmp != nullptr;
  if (ok) {
    c.mask = bitmap_mask_color(c.bmp);
    ok = decode(gif, &c);
    // Only the last image's disposal is left; it is not applied.
    if (c.pending.before) destroy_bitmap(c.pending.before);
    c.pending.before = nullptr;
  }
  if (ok && pal) fill_palette(gif, c, pal);
  if (DGifCloseFile(gif, &error) == GIF_ERROR) ok = false;
  if (!ok && c.bmp) {
    destroy_bitmap(c.bmp);
    c.bmp = nullptr;
  }
  return c.bmp;
}

BITMAP *load_gif(const char *path, RGB *pal) {
  if (!path) return nullptr;
  PACKFILE *f = pack_fopen(path, F_READ);
  if (!f) return nullptr;
  BITMAP *bmp = load_gif_pf(f, pal);
  pack_fclose(f);
  return bmp;
}

// A picture reduced to a colour table and one index per pixel.
struct indexed {
  std::vector<GifColorType> colours;
  std::vector<GifPixelType> pixels;
  int transparent;
};

static GifByteType scale_6_to_8(unsigned char v) {
  return static_cast<GifByteType>(std::min<int>(v, 63) * 255 / 63);
}

static void index_8bit(BITMAP *bmp, const RGB *pal, indexed *img) {
  PALETTE current = {};
  if (!pal) {
    get_palette(current);
    pal = current;
  }
  for (int i = 0; i < 256; i++)
    img->colours.push_back(
        GifColorType{scale_6_to_8(pal[i].r), scale_6_to_8(pal[i].g), scale_6_to_8(pal[i].b)});
  for (int y = 0; y < bmp->h; y++)
    for (int x = 0; x < bmp->w; x++)
      img->pixels.push_back(static_cast<GifPixelType>(getpixel(bmp, x, y)));
}

static GifColorType colour_of(int depth, int pixel) {
  return GifColorType{static_cast<GifByteType>(getr_depth(depth, pixel)),
                      static_cast<GifByteType>(getg_depth(depth, pixel)),
                      static_cast<GifByteType>(getb_depth(depth, pixel))};
}

// Exact table of the distinct colours, in order of first appearance; false
// when there are too many for one GIF table.
static bool index_exact(BITMAP *bmp, indexed *img) {
  const int depth = bitmap_color_depth(bmp);
  const int mask = bitmap_mask_color(bmp);
  std::unordered_map<int, int> slot;
  int offset = 0;
  for (int y = 0; y < bmp->h && !offset; y++)
    for (int x = 0; x < bmp->w && !offset; x++)
      if (getpixel(bmp, x, y) == mask) offset = 1;
  if (offset) {
    img->transparent = 0;
    img->colours.push_back(GifColorType{0, 0, 0});
  }
  for (int y = 0; y < bmp->h; y++)
    for (int x = 0; x < bmp->w; x++) {
      const int pixel = getpixel(bmp, x, y);
      if (pixel == mask) {
        img->pixels.push_back(0);
        continue;
      }
      auto found = slot.find(pixel);
      if (found == slot.end()) {
        if (img->colours.size() == 256) return false;
        found = slot.emplace(pixel, static_cast<int>(img->colours.size())).first;
        img->colours.push_back(colour_of(depth, pixel));
      }
      img->pixels.push_back(static_cast<GifPixelType>(found->second));
    }
  return true;
}

// Median cut over the opaque pixels; the mask colour keeps its own index 0.
static bool index_quantized(BITMAP *bmp, indexed *img) {
  const int depth = bitmap_color_depth(bmp);
  const int mask = bitmap_mask_color(bmp);
  std::vector<GifByteType> red, green, blue;
  for (int y = 0; y < bmp->h; y++)
    for (int x = 0; x < bmp->w; x++) {
      const int pixel = getpixel(bmp, x, y);
      if (pixel == mask) continue;
      const GifColorType rgb = colour_of(depth, pixel);
      red.push_back(rgb.Red);
      green.push_back(rgb.Green);
      blue.push_back(rgb.Blue);
    }
  const size_t opaque = red.size();
  // giflib counts the pixels in an int.
  if (opaque == 0 || opaque > static_cast<size_t>(INT_MAX)) return false;
  const bool masked = opaque < static_cast<size_t>(bmp->w) * bmp->h;
  const int offset = masked ? 1 : 0;
  int size = 256 - offset;
  std::vector<GifByteType> out(opaque, 0);
  GifColorType table[256] = {};
  if (GifQuantizeBuffer(static_cast<unsigned>(opaque), 1, &size, red.data(), green.data(),
                        blue.data(), out.data(), table) == GIF_ERROR)
    return false;
  if (size < 1 || size > 256 - offset) return false;
  if (masked) {
    img->transparent = 0;
    img->colours.push_back(GifColorType{0, 0, 0});
  }
  img->colours.insert(img->colours.end(), table, table + size);
  size_t next = 0;
  for (int y = 0; y < bmp->h; y++)
    for (int x = 0; x < bmp->w; x++)
      img->pixels.push_back(getpixel(bmp, x, y) == mask
                                ? 0
                                : static_cast<GifPixelType>(out[next++] + offset));
  return true;
}

static bool write_indexed(PACKFILE *f, int width, int height, indexed *img) {
  const int bits = GifBitSize(std::max<int>(img->colours.size(), 2));
  img->colours.resize(1u << bits, GifColorType{0, 0, 0});
  ColorMapObject *map = GifMakeMapObject(1 << bits, img->colours.data());
  if (!map) return false;
  int error = 0;
  GifFileType *gif = EGifOpen(f, write_packfile, &error);
  if (!gif) {
    GifFreeMapObject(map);
    return false;
  }
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, width, height, bits, 0, map) == GIF_OK;
  if (ok && img->transparent >= 0) {
    GraphicsControlBlock gcb = no_control();
    gcb.TransparentColor = img->transparent;
    GifByteType block[4] = {};
    const size_t length = EGifGCBToExtension(&gcb, block);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < height; y++)
    ok = EGifPutLine(gif, img->pixels.data() + static_cast<size_t>(y) * width, width) == GIF_OK;
  if (EGifCloseFile(gif, &error) == GIF_ERROR) ok = false;
  GifFreeMapObject(map);
  return ok;
}

int save_gif(const char *path, BITMAP *bmp, const RGB *pal) {
  if (!path || !bmp || bmp->w < 1 || bmp->h < 1 || bmp->w > gif_limit || bmp->h > gif_limit)
    return -1;
  indexed img = {{}, {}, NO_TRANSPARENT_COLOR};
  if (bitmap_color_depth(bmp) == 8) {
    index_8bit(bmp, pal, &img);
  } else if (!index_exact(bmp, &img)) {
    img = indexed{{}, {}, NO_TRANSPARENT_COLOR};
    if (!index_quantized(bmp, &img)) return -1;
  }
  PACKFILE *f = pack_fopen(path, F_WRITE);
  if (!f) return -1;
  bool ok = write_indexed(f, bmp->w, bmp->h, &img);
  if (pack_ferror(f)) ok = false;
  if (pack_fclose(f) != 0) ok = false;
  return ok ? 0 : -1;
}

static void *load_gif_object(PACKFILE *f, long size) {
  (void)size;  // the chunk already ends where the object does
  return load_gif_pf(f, nullptr);
}

static void destroy_gif_object(void *data) {
  if (data) destroy_bitmap(static_cast<BITMAP *>(data));
}

void algif_init() {
  register_bitmap_file_type("gif", load_gif, save_gif);
  register_datafile_object(DAT_ID('G', 'I', 'F', ' '), load_gif_object, destroy_gif_object);
}

}  // namespace lc
