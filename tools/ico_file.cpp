// Windows icon (.ico) holding PNG pictures, as Windows Vista and later read
// them at every size: a directory of entries, then each PNG file whole.
#include <algorithm>
#include <cstdio>

#include "writers.h"

static void put(std::vector<uint8_t> &b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; i++) b.push_back((v >> (8 * i)) & 255);
}

static std::vector<uint8_t> read_file(const std::string &path) {
  std::vector<uint8_t> data;
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) fail("cannot read " + path);
  uint8_t chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
  std::fclose(f);
  return data;
}

static uint32_t big_endian(const std::vector<uint8_t> &d, size_t at) {
  return (uint32_t)d[at] << 24 | (uint32_t)d[at + 1] << 16 | (uint32_t)d[at + 2] << 8 | d[at + 3];
}

void write_ico(const std::string &path, const std::vector<std::string> &pngs) {
  static const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  std::vector<std::vector<uint8_t>> images;
  std::vector<uint8_t> b;
  put(b, 0, 2);
  put(b, 1, 2);  // an icon, not a cursor
  put(b, pngs.size(), 2);
  uint32_t offset = 6 + 16 * pngs.size();
  for (const std::string &png : pngs) {
    images.push_back(read_file(png));
    const std::vector<uint8_t> &d = images.back();
    if (d.size() < 24 || !std::equal(signature, signature + sizeof signature, d.begin()))
      fail(png + ": not a PNG file");
    uint32_t w = big_endian(d, 16), h = big_endian(d, 20);
    if (w != h || w < 1 || w > 256) fail(png + ": an icon is square, 1 to 256 pixels");
    put(b, w & 255, 1);  // 256 is written as 0
    put(b, h & 255, 1);
    put(b, 0, 1);  // no palette
    put(b, 0, 1);
    put(b, 1, 2);  // planes
    put(b, 32, 2);  // bits per pixel
    put(b, d.size(), 4);
    put(b, offset, 4);
    offset += d.size();
  }
  for (const std::vector<uint8_t> &d : images) b.insert(b.end(), d.begin(), d.end());
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(b.data(), 1, b.size(), f) != b.size() || std::fclose(f) != 0)
    fail(path + ": cannot write");
}
