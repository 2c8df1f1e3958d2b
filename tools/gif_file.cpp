// GIF89a through giflib's encoder: one image, an optional graphic control
// extension carrying the transparent index.
#include <gif_lib.h>

#include "writers.h"

// Checks an indexed image, then writes it as a single-frame GIF in the order the format needs:
// screen and palette, optional transparency, image descriptor, rows from the top. The ok flag
// stops further writing at the first failure, yet the file is still closed and the colour map
// freed before fail reports it.
void write_gif(const std::string &path, const indexed_image &im) {
  int n = (int)im.palette.size();
  if (n < 1 || n > 256) fail(path + ": palette of " + std::to_string(n) + " colours");
  if ((int)im.px.size() != im.w * im.h) fail(path + ": pixel count does not match its size");
  // GIF colour tables hold a power of two entries: 5 colours give 3 bits and 8 entries, the spare
  // ones black.
  int bits = 1;
  while ((1 << bits) < n) bits++;
  GifColorType colours[256] = {};
  for (int i = 0; i < n; i++) colours[i] = {im.palette[i].r, im.palette[i].g, im.palette[i].b};
  int err = 0;
  GifFileType *g = EGifOpenFileName(path.c_str(), false, &err);
  if (!g) fail(path + ": " + GifErrorString(err));
  EGifSetGifVersion(g, true);
  ColorMapObject *map = GifMakeMapObject(1 << bits, colours);
  bool ok = map && EGifPutScreenDesc(g, im.w, im.h, bits, 0, map) == GIF_OK;
  // The control extension applies to the image that follows, so it must precede the descriptor.
  if (ok && im.transparent >= 0) {
    GraphicsControlBlock gcb = {DISPOSAL_UNSPECIFIED, false, 0, im.transparent};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    ok = EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(g, 0, 0, im.w, im.h, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < im.h; y++)
    ok = EGifPutLine(g, const_cast<GifPixelType *>(&im.px[(size_t)y * im.w]), im.w) == GIF_OK;
  int close_err = 0;
  if (EGifCloseFile(g, &close_err) != GIF_OK) ok = false;
  GifFreeMapObject(map);
  if (!ok) fail(path + ": the GIF encoder failed");
}
