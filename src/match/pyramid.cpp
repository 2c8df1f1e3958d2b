// The fruit pyramid: slot s is step s of a walk from the bottom row up, left
// to right within a row. Geometry is single-precision float, truncated toward
// zero only when drawn; the hit test compares against the unrounded values.
#include "files/files.h"
#include "match/match.h"

namespace lc {

float width = 0;
float height = 0;
float strt = 530;  // bottom edge of the lowest row

float layout(int lvl) {
  int n = lvl + 3;
  width = static_cast<float>(320 / n);  // integer quotient: 53, not 53.33, on level 3
  height = width * 75 / 80;
  return height * 35 / 100;
}

cell cell_at(int r, int c, float v) {
  float fr = static_cast<float>(r), fc = static_cast<float>(c);
  return {(fc - 1) * width + 265 - fr * width / 2,
          (strt - height) - (fr - 1) * height + (fr - 1) * v};
}

bool hits(cell k, float v, int px, int py) {
  return px > k.x && px < k.x + width && py > k.y + v && py < k.y + height;
}

int slot_at(int px, int py) {
  float v = layout(level);
  int n = level + 3, s = 0;
  for (int r = 1; r <= n; r++)
    for (int c = r; c <= n; c++, s++)
      if (hits(cell_at(r, c, v), v, px, py)) return s;
  return -1;
}

rect tree_box() {
  float v = layout(level);
  int n = level + 3;
  cell left = cell_at(1, 1, v), top = cell_at(n, n, v);
  return {static_cast<int>(left.x) - 1, static_cast<int>(top.y) - 1, static_cast<int>(left.x + n * width),
          static_cast<int>(strt)};
}

void redraw(int x, int y) {
  float v = layout(level);
  int n = level + 3, s = 0;
  for (int r = 1; r <= n; r++) {
    for (int c = r; c <= n; c++, s++) {
      cell k = cell_at(r, c, v);
      BITMAP *img = nullptr;
      if (arr[s] == 0 && hits(k, v, x, y))
        img = egg2;
      else if (arr[s] == 1)
        img = egg3;
      else if (arr[s] == 0)
        img = egg;
      if (img)
        stretch_sprite(ref, img, static_cast<int>(k.x), static_cast<int>(k.y),
                       static_cast<int>(width), static_cast<int>(height));
    }
  }
}

}  // namespace lc
