// RIFF WAVE, PCM, one channel, 16 bits.
#include <cstdio>

#include "writers.h"

// Builds a whole sound file in memory, header first and then samples, and writes it in one go,
// with each number stored low byte first, as RIFF wants.
static void put(std::vector<uint8_t> &b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; i++) b.push_back((v >> (8 * i)) & 255);
}

static void tag(std::vector<uint8_t> &b, const char *t) { b.insert(b.end(), t, t + 4); }

void write_wav(const std::string &path, int rate, const std::vector<int16_t> &samples) {
  if (samples.empty()) fail(path + ": no samples");
  uint32_t data = (uint32_t)samples.size() * 2;
  std::vector<uint8_t> b;
  tag(b, "RIFF");
  // Counts the bytes after this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data header,
  // then the samples.
  put(b, 36 + data, 4);
  tag(b, "WAVE");
  tag(b, "fmt ");
  put(b, 16, 4);
  put(b, 1, 2);  // PCM
  put(b, 1, 2);  // mono: the game pans it
  put(b, rate, 4);
  put(b, rate * 2, 4);
  put(b, 2, 2);
  put(b, 16, 2);
  tag(b, "data");
  put(b, data, 4);
  for (int16_t s : samples) put(b, (uint16_t)s, 2);
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(b.data(), 1, b.size(), f) != b.size() || std::fclose(f) != 0)
    fail(path + ": cannot write");
}
