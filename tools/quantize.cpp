// Edge flattening, median-cut palettes and ordered dithering.
#include "quantize.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

// Turns a Cairo surface into palette pixels in three steps, with a separate route for 16-bit
// output. flatten makes each pixel solid or clear, make_palette splits the solid colours of one or
// more flat images into boxes and averages each box, and to_indexed picks an entry for each pixel.
// The palette must therefore exist before indexing, and images that share one must be gathered
// first. dither565 skips the palette and rounds each channel straight to its 5 or 6 bits. Both
// dithering paths take their offsets from this table.
static const int bayer8[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                 {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                 {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                 {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// Gives an offset centred on zero: table value 0 yields about -0.492 and 63 about +0.492, so
// dithering leaves the average brightness alone. The masks repeat the tile every 8 pixels.
static double threshold(int x, int y) { return (bayer8[y & 7][x & 7] + 0.5) / 64.0 - 0.5; }

flat_image flatten(cairo_surface_t *s, rgb edge, bool opaque) {
  // Pending drawing must reach memory before the pixels are read directly.
  cairo_surface_flush(s);
  flat_image out;
  out.w = cairo_image_surface_get_width(s);
  out.h = cairo_image_surface_get_height(s);
  out.px.resize((size_t)out.w * out.h);
  const uint8_t *d = cairo_image_surface_get_data(s);
  // Rows may be padded, so they are stepped by stride in bytes and not by width times 4.
  int stride = cairo_image_surface_get_stride(s);
  double er = edge.r * 255, eg = edge.g * 255, eb = edge.b * 255;
  for (int y = 0; y < out.h; y++)
    for (int x = 0; x < out.w; x++) {
      uint32_t p = *(const uint32_t *)(d + y * stride + x * 4);
      int a = p >> 24;
      // Alpha 127 becomes clear and 128 stays. An opaque picture skips this cut, so an empty pixel
      // there ends up as the pure edge colour.
      if (!opaque && a < 128) {
        out.px[(size_t)y * out.w + x] = 0;
        continue;
      }
      // Cairo stores premultiplied colour: what is missing is the edge colour.
      double k = (255 - a) / 255.0;
      int r = (int)std::lround(((p >> 16) & 255) + k * er);
      int g = (int)std::lround(((p >> 8) & 255) + k * eg);
      int b = (int)std::lround((p & 255) + k * eb);
      // Colour and edge share are rounded separately, so their sum could pass 255 and spill into
      // the next channel when packed.
      r = std::min(r, 255), g = std::min(g, 255), b = std::min(b, 255);
      out.px[(size_t)y * out.w + x] = 0xff000000u | r << 16 | g << 8 | b;
    }
  return out;
}

rgb8 snap565(int r, int g, int b) {
  int r5 = std::min(31, std::max(0, (int)std::lround(r * 31 / 255.0)));
  int g6 = std::min(63, std::max(0, (int)std::lround(g * 63 / 255.0)));
  int b5 = std::min(31, std::max(0, (int)std::lround(b * 31 / 255.0)));
  if (r5 == 31 && g6 == 0 && b5 == 31) g6 = 1;  // that is the mask colour
  // Repeating the top bits in the low ones stretches the range fully: 31 becomes 255, and a red of
  // 200 rounds to step 24 and comes back as 198.
  return {(uint8_t)(r5 << 3 | r5 >> 2), (uint8_t)(g6 << 2 | g6 >> 4), (uint8_t)(b5 << 3 | b5 >> 2)};
}

// One distinct colour, without alpha, and the number of pixels that have it.
struct entry {
  uint32_t colour, count;
};

// A half-open range of the entry list. Sorting inside one box never moves entries of another, so
// the other boxes' indices stay valid.
struct box {
  size_t begin, end;
  double error;  // weighted squared distance from the box's mean
  int axis;      // channel with the widest spread (16, 8 or 0 bit shift)
};

static int channel(uint32_t c, int shift) { return (c >> shift) & 255; }

// Needs a non-empty range, since it divides by the pixel count. Spread is the sum of squares minus
// the squared sum over n: value 10 three times and 20 once give 700 - 2500 / 4 = 75, before
// weighting.
static box measure(const std::vector<entry> &e, size_t begin, size_t end) {
  double n = 0, sum[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
  static const int shifts[3] = {16, 8, 0};
  for (size_t i = begin; i < end; i++)
    for (int k = 0; k < 3; k++) {
      double v = channel(e[i].colour, shifts[k]);
      sum[k] += v * e[i].count;
      sq[k] += v * v * e[i].count;
    }
  for (size_t i = begin; i < end; i++) n += e[i].count;
  box b{begin, end, 0, 16};
  double widest = -1;
  // Green counts most to the eye, blue least.
  static const double weight[3] = {1.0, 1.3, 0.8};
  for (int k = 0; k < 3; k++) {
    double var = (sq[k] - sum[k] * sum[k] / n) * weight[k];
    b.error += var;
    if (var > widest) widest = var, b.axis = shifts[k];
  }
  // Rounding could leave a tiny error on a single colour, and make_palette would then try to split
  // what cannot be split.
  if (end - begin < 2) b.error = 0;
  return b;
}

std::vector<rgb8> make_palette(const std::vector<const flat_image *> &images, int max_colours) {
  std::vector<uint32_t> all;
  for (const flat_image *im : images)
    for (uint32_t p : im->px)
      if (p >> 24) all.push_back(p & 0xffffff);
  // Sorting brings equal colours together, so one pass can count them.
  std::sort(all.begin(), all.end());
  std::vector<entry> e;
  for (uint32_t c : all) {
    if (!e.empty() && e.back().colour == c)
      e.back().count++;
    else
      e.push_back({c, 1});
  }
  std::vector<box> boxes;
  if (!e.empty()) boxes.push_back(measure(e, 0, e.size()));
  while ((int)boxes.size() < max_colours) {
    size_t worst = 0;
    for (size_t i = 1; i < boxes.size(); i++)
      if (boxes[i].error > boxes[worst].error) worst = i;
    box b = boxes[worst];
    // Every box now holds a single colour, so the palette may end up smaller than max_colours.
    if (b.error <= 0) break;
    int shift = b.axis;
    std::sort(e.begin() + b.begin, e.begin() + b.end, [shift](const entry &x, const entry &y) {
      int cx = channel(x.colour, shift), cy = channel(y.colour, shift);
      // The tie-break on the whole colour makes the order, and so the cut, repeatable.
      return cx != cy ? cx < cy : x.colour < y.colour;
    });
    double total = 0, half = 0;
    for (size_t i = b.begin; i < b.end; i++) total += e[i].count;
    // The cut falls where half the pixels are reached, yet leaves an entry on both sides: counts
    // 5, 1, 1, 1 cut after the first, and 1, 1, 1, 5 before the last.
    size_t cut = b.begin + 1;
    for (size_t i = b.begin; i < b.end - 1; i++) {
      half += e[i].count;
      cut = i + 1;
      if (half * 2 >= total) break;
    }
    boxes[worst] = measure(e, b.begin, cut);
    boxes.push_back(measure(e, cut, b.end));
  }
  std::vector<rgb8> palette;
  for (const box &b : boxes) {
    double n = 0, r = 0, g = 0, bl = 0;
    for (size_t i = b.begin; i < b.end; i++) {
      n += e[i].count;
      r += channel(e[i].colour, 16) * (double)e[i].count;
      g += channel(e[i].colour, 8) * (double)e[i].count;
      bl += channel(e[i].colour, 0) * (double)e[i].count;
    }
    rgb8 c = snap565((int)std::lround(r / n), (int)std::lround(g / n), (int)std::lround(bl / n));
    // Different averages can snap to the same screen colour, which would waste an entry.
    bool seen = false;
    for (const rgb8 &p : palette) seen = seen || (p.r == c.r && p.g == c.g && p.b == c.b);
    if (!seen) palette.push_back(c);
  }
  // A fixed order (by brightness, then value) keeps files stable.
  std::sort(palette.begin(), palette.end(), [](const rgb8 &a, const rgb8 &b) {
    int la = a.r * 2 + a.g * 5 + a.b, lb = b.r * 2 + b.g * 5 + b.b;
    if (la != lb) return la < lb;
    return (a.r << 16 | a.g << 8 | a.b) < (b.r << 16 | b.g << 8 | b.b);
  });
  return palette;
}

// Weighted squared distance, green counting most. The lower index wins a tie.
static int nearest(const std::vector<rgb8> &palette, int r, int g, int b) {
  int best = 0;
  long best_d = -1;
  for (size_t i = 0; i < palette.size(); i++) {
    long dr = r - palette[i].r, dg = g - palette[i].g, db = b - palette[i].b;
    long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (best_d < 0 || d < best_d) best_d = d, best = (int)i;
  }
  return best;
}

indexed_image to_indexed(const flat_image &im, const std::vector<rgb8> &palette, double dither) {
  indexed_image out{im.w, im.h, {}, {}, -1};
  bool any_clear = false;
  for (uint32_t p : im.px) any_clear = any_clear || !(p >> 24);
  // Index 0 is reserved when the image has clear pixels, moving the real colours up by one. At
  // most 255 of them then fit.
  int base = any_clear ? 1 : 0;
  if ((int)palette.size() + base > 256) {
    std::fprintf(stderr, "make_assets: %zu colours do not fit one GIF palette\n", palette.size());
    std::exit(1);
  }
  if (any_clear) {
    out.transparent = 0;
    out.palette.push_back({255, 0, 255});
  }
  out.palette.insert(out.palette.end(), palette.begin(), palette.end());
  out.px.resize(im.px.size());
  // Keyed by the colour after dithering, so each distinct result searches the palette just once.
  std::unordered_map<uint32_t, uint8_t> cache;
  for (int y = 0; y < im.h; y++)
    for (int x = 0; x < im.w; x++) {
      uint32_t p = im.px[(size_t)y * im.w + x];
      if (!(p >> 24)) {
        out.px[(size_t)y * im.w + x] = 0;
        continue;
      }
      // One offset serves all three channels, shifting brightness more than hue. Strength 10 gives
      // -5 to 5.
      int t = (int)std::lround(threshold(x, y) * dither);
      int r = std::clamp((int)((p >> 16) & 255) + t, 0, 255);
      int g = std::clamp((int)((p >> 8) & 255) + t, 0, 255);
      int b = std::clamp((int)(p & 255) + t, 0, 255);
      uint32_t key = r << 16 | g << 8 | b;
      auto it = cache.find(key);
      uint8_t idx;
      if (it != cache.end()) {
        idx = it->second;
      } else {
        // The search covers only the caller's colours, so a solid pixel can never land on the
        // see-through entry.
        idx = (uint8_t)(nearest(palette, r, g, b) + base);
        cache.emplace(key, idx);
      }
      out.px[(size_t)y * im.w + x] = idx;
    }
  return out;
}

// Alpha is ignored here; the stored colour bytes are used as they are.
std::vector<rgb8> dither565(cairo_surface_t *s) {
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const uint8_t *d = cairo_image_surface_get_data(s);
  std::vector<rgb8> out((size_t)w * h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint32_t p = *(const uint32_t *)(d + y * stride + x * 4);
      double t = threshold(x, y);
      // One step of 5 bits is 8.2 levels, of 6 bits 4 levels.
      auto level = [t](int v, int steps) {
        // The offset stays under half a step, so exact levels such as 0 and 255 never change. A
        // red of 100 is 12.16 steps, so 10 of the 64 tile positions round up to 13 and the rest
        // give 12.
        return std::clamp((int)std::floor(v * steps / 255.0 + 0.5 + t), 0, steps);
      };
      int r5 = level((p >> 16) & 255, 31), g6 = level((p >> 8) & 255, 63), b5 = level(p & 255, 31);
      if (r5 == 31 && g6 == 0 && b5 == 31) g6 = 1;
      out[(size_t)y * w + x] = {(uint8_t)(r5 << 3 | r5 >> 2), (uint8_t)(g6 << 2 | g6 >> 4),
                                (uint8_t)(b5 << 3 | b5 >> 2)};
    }
  return out;
}
