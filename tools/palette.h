// The colours every picture of the game shares, so the intro, the menu and
// the match read as one world.
#pragma once

struct rgb {
  double r, g, b;
};

constexpr rgb hex(unsigned v) {
  return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

constexpr rgb mix(rgb a, rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Sky and distance.
constexpr rgb SKY_TOP = hex(0x6fbfe8);
constexpr rgb SKY_LOW = hex(0xcdeefa);
constexpr rgb HAZE = hex(0xfff3d6);
constexpr rgb CLOUD = hex(0xffffff);
constexpr rgb CLOUD_SHADE = hex(0xd9ecf7);
constexpr rgb SUN = hex(0xffe27a);

// Grass and leaves, light to dark.
constexpr rgb HILL_FAR = hex(0x9fd07a);
constexpr rgb HILL_MID = hex(0x7fbf55);
constexpr rgb GRASS = hex(0x6aad3f);
constexpr rgb GRASS_DARK = hex(0x4f8f2e);
constexpr rgb LEAF_LIGHT = hex(0x9ad65f);
constexpr rgb LEAF = hex(0x5aa83a);
constexpr rgb LEAF_MID = hex(0x3f8a2e);
constexpr rgb LEAF_DARK = hex(0x2a6524);
constexpr rgb LEAF_DEEP = hex(0x1d4a1c);

// Bark.
constexpr rgb BARK_LIGHT = hex(0x9a6a44);
constexpr rgb BARK = hex(0x7a4e2e);
constexpr rgb BARK_DARK = hex(0x4e301b);

// Cherries.
constexpr rgb CHERRY_LIGHT = hex(0xff5a5f);
constexpr rgb CHERRY = hex(0xd8172f);
constexpr rgb CHERRY_DARK = hex(0x8e0c22);
constexpr rgb CHERRY_RIM = hex(0x520716);
constexpr rgb STEM = hex(0x6f8f2a);
constexpr rgb STEM_DARK = hex(0x44591c);

// Wood panels and buttons.
constexpr rgb WOOD_LIGHT = hex(0xe2a969);
constexpr rgb WOOD = hex(0xc68645);
constexpr rgb WOOD_DARK = hex(0x9a5f2c);
constexpr rgb WOOD_EDGE = hex(0x5e3515);

// Parchment and ink.
constexpr rgb PAPER = hex(0xfdf3d8);
constexpr rgb PAPER_SHADE = hex(0xf0dcae);
constexpr rgb PAPER_EDGE = hex(0xc99e5e);
constexpr rgb INK = hex(0x4a2a14);
constexpr rgb INK_SOFT = hex(0x7a5234);
constexpr rgb LINK = hex(0x1f5fa8);

// Highlights.
constexpr rgb GOLD = hex(0xffc93c);
constexpr rgb GOLD_DARK = hex(0xc88a12);
constexpr rgb CREAM = hex(0xfff8e6);
constexpr rgb WHITE = hex(0xffffff);
constexpr rgb SHADOW = hex(0x1e1208);
