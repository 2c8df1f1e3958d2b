// Uncompressed 24-bit BMP.
#include <cstdio>

#include "writers.h"

// Builds the whole file in memory, headers then pixels, and writes it in one go; put appends the
// header numbers lowest byte first, as BMP stores them.
static void put(std::vector<uint8_t> &b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; i++) b.push_back((v >> (8 * i)) & 255);
}

void write_bmp(const std::string &path, int w, int h, const std::vector<rgb8> &px) {
  if ((int)px.size() != w * h) fail(path + ": pixel count does not match its size");
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 15, so (15 + 3) & ~3 = 16.
  int row = (w * 3 + 3) & ~3;
  std::vector<uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  put(b, 54 + row * h, 4);
  put(b, 0, 4);
  put(b, 54, 4);
  put(b, 40, 4);  // BITMAPINFOHEADER
  put(b, w, 4);
  put(b, h, 4);
  put(b, 1, 2);
  put(b, 24, 2);
  put(b, 0, 4);
  put(b, row * h, 4);
  put(b, 2835, 4);  // 72 dpi
  put(b, 2835, 4);
  put(b, 0, 4);
  put(b, 0, 4);
  // A positive height means the bottom row comes first.
  for (int y = h - 1; y >= 0; y--) {
    for (int x = 0; x < w; x++) {
      const rgb8 &p = px[(size_t)y * w + x];
      b.push_back(p.b);
      b.push_back(p.g);
      b.push_back(p.r);
    }
    for (int i = w * 3; i < row; i++) b.push_back(0);
  }
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(b.data(), 1, b.size(), f) != b.size() || std::fclose(f) != 0)
    fail(path + ": cannot write");
}
