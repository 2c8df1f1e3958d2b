// Writing the generated files. Each writer stops the program with a message
// when it cannot write or when what it is given has the wrong size.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "quantize.h"

[[noreturn]] void fail(const std::string &what);
// Makes a folder and every missing folder above it.
void make_dirs(const std::string &path);

void write_gif(const std::string &path, const indexed_image &im);
// 24-bit BMP, bottom-up, as Allegro's loader and the dat tool read it.
void write_bmp(const std::string &path, int w, int h, const std::vector<rgb8> &px);
// Windows icon of the given square PNG files, each stored whole.
void write_ico(const std::string &path, const std::vector<std::string> &pngs);
// Mono 16-bit PCM.
void write_wav(const std::string &path, int rate, const std::vector<int16_t> &samples);
