// From Cairo's soft-edged ARGB to what the game can show: a hard 1-bit mask,
// colours the 16-bit screen can hold exactly, and at most 256 palette entries.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <vector>

#include "palette.h"

struct rgb8 {
  uint8_t r, g, b;
};

// Every pixel fully opaque (alpha 255) or fully transparent (0); 0xAARRGGBB.
struct flat_image {
  int w, h;
  std::vector<uint32_t> px;
};

struct indexed_image {
  int w, h;
  std::vector<uint8_t> px;
  std::vector<rgb8> palette;
  int transparent;  // palette index shown as see-through, or -1
};

// Soft edges are blended toward edge (the colour the sprite will sit on) and
// then cut at half coverage. With opaque set, everything is blended onto edge.
flat_image flatten(cairo_surface_t *s, rgb edge, bool opaque);

// The nearest colour a 16-bit (5-6-5) screen shows exactly, kept away from
// the magenta that Allegro treats as see-through.
rgb8 snap565(int r, int g, int b);

// Median cut over the opaque pixels of all the given images together, so
// frames of one animation share a palette and do not flicker.
std::vector<rgb8> make_palette(const std::vector<const flat_image *> &images, int max_colours);

// Maps to the palette with an 8x8 ordered dither of the given strength (in
// 0..255 steps; 0 for none). Ordered dithering is local, so pixels that are
// equal in two frames stay equal. Transparent pixels take index 0.
indexed_image to_indexed(const flat_image &im, const std::vector<rgb8> &palette, double dither);

// A 5-6-5 ordered dither of a whole-screen picture, for the archive bitmaps.
std::vector<rgb8> dither565(cairo_surface_t *s);
