// The GIF layer: what load_gif paints, what it refuses, and that save_gif and
// Allegro's own entry points give the same pictures back.
#include <allegro.h>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "files/files.h"
#include "fixture.h"

namespace lc {
namespace {

using bytes = std::vector<unsigned char>;

// Disposal code 0: the file asks for nothing.
const int disposal_unset = 0;

// One letter per colour, in GIF tables and in pictures; '.' is the mask colour.
struct named_colour {
  char letter;
  int r, g, b;
};
const named_colour colours[] = {
    {'k', 0, 0, 0},       {'r', 255, 0, 0},     {'g', 0, 255, 0},     {'b', 0, 0, 255},
    {'w', 255, 255, 255}, {'y', 255, 255, 0},   {'c', 0, 255, 255},   {'o', 255, 128, 0},
    {'p', 128, 0, 128},   {'n', 0, 0, 128},     {'e', 128, 128, 128}, {'t', 0, 128, 128},
};

// An unknown letter fails the test but still returns a real entry, so the reference stays valid
// and the caller can go on.
const named_colour &colour_named(char letter) {
  for (const named_colour &c : colours)
    if (c.letter == letter) return c;
  ADD_FAILURE() << "no colour named " << letter;
  return colours[0];
}

// The bitmap as rows of letters, '?' for a colour no letter names.
std::vector<std::string> picture_of(BITMAP *bmp) {
  std::vector<std::string> rows;
  for (int y = 0; y < bmp->h; y++) {
    std::string row;
    for (int x = 0; x < bmp->w; x++) {
      const int pixel = getpixel(bmp, x, y);
      // The mask is tested first and a letter, once found, stays, because the loop below only
      // replaces '?'. Magenta has no letter of its own, so '.' is the only way it can appear.
      char letter = pixel == bitmap_mask_color(bmp) ? '.' : '?';
      for (const named_colour &c : colours)
        if (letter == '?' && pixel == makecol(c.r, c.g, c.b)) letter = c.letter;
      row += letter;
    }
    rows.push_back(row);
  }
  return rows;
}

// An image of a test GIF; pixels are hex digits, the colour indices.
struct frame {
  int left = 0, top = 0;
  // At least one row, and all as long as the first: encode takes the image's width from rows[0]
  // and writes that many pixels of each row.
  std::vector<std::string> rows;
  std::string local;       // letters of a local table, empty for none
  int disposal = -1;       // -1: no graphic control block
  int transparent = NO_TRANSPARENT_COLOR;
  std::vector<int> stored;  // row order in the file, for an interlaced image
};

// The builders below take a frame by value and hand back the changed copy, so they can be nested
// inside a table of cases: with_control(with_local(image(...), "ywco"), DISPOSE_BACKGROUND).
frame image(int left, int top, std::vector<std::string> rows) {
  frame f;
  f.left = left;
  f.top = top;
  f.rows = std::move(rows);
  return f;
}
frame with_local(frame f, std::string table) {
  f.local = std::move(table);
  return f;
}
// Setting disposal to 0 or more is what makes encode write a control block, so a transparent index
// always comes with a disposal code.
frame with_control(frame f, int disposal, int transparent = NO_TRANSPARENT_COLOR) {
  f.disposal = disposal;
  f.transparent = transparent;
  return f;
}
// stored must name each row once. A non-empty list also sets the interlace flag in the file.
frame interlaced(frame f, std::vector<int> stored) {
  f.stored = std::move(stored);
  return f;
}

// Filled by position in the case tables, so the order of the fields matters. gif89 comes last to
// let nearly every case leave it out.
struct gif_file {
  int width, height;
  std::string global;  // letters of the global table, empty for none
  std::vector<frame> frames;
  bool gif89 = true;
};

// Tables are padded with black to the power of two GIF needs.
ColorMapObject *table_of(const std::string &letters) {
  // giflib takes a null map as "no table here", which is how a case gets a file without a global
  // or local table.
  if (letters.empty()) return nullptr;
  std::vector<GifColorType> table;
  for (char l : letters) {
    const named_colour &c = colour_named(l);
    table.push_back(GifColorType{static_cast<GifByteType>(c.r), static_cast<GifByteType>(c.g),
                                 static_cast<GifByteType>(c.b)});
  }
  // GifBitSize gives the bits needed for that many entries: 4 letters give 2 bits and 4 entries,
  // 10 letters give 4 bits and 16 entries, the last six black.
  const int size = 1 << GifBitSize(static_cast<int>(table.size()));
  table.resize(size, GifColorType{0, 0, 0});
  // giflib copies the entries, so the vector may go. The map itself belongs to the caller, who
  // frees it with GifFreeMapObject.
  return GifMakeMapObject(size, table.data());
}

// giflib's write callback. UserData is the vector handed to EGifOpen, and the return value must be
// n, since giflib reads any other count as a failed write.
int append(GifFileType *gif, const GifByteType *data, int n) {
  bytes *out = static_cast<bytes *>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// Accepts 0 to 9 and lower-case a to f only: 'a' gives 10, 'f' gives 15. It relies on digits
// sorting before letters in ASCII.
int index_of(char digit) { return digit <= '9' ? digit - '0' : digit - 'a' + 10; }

// Encodes with giflib's own encoder, so the files are what other tools write.
bytes encode(const gif_file &g) {
  bytes out;
  int error = 0;
  GifFileType *gif = EGifOpen(&out, append, &error);
  EXPECT_NE(gif, nullptr);
  if (!gif) return out;
  // Has to come before the screen descriptor, because that call writes the version stamp.
  EGifSetGifVersion(gif, g.gif89);
  ColorMapObject *global = table_of(g.global);
  EXPECT_EQ(EGifPutScreenDesc(gif, g.width, g.height, 8, 0, global), GIF_OK);
  // giflib keeps its own copy of the map with the screen, so this one can be freed before the
  // images are written.
  if (global) GifFreeMapObject(global);
  for (const frame &f : g.frames) {
    // The control block applies to the image after it, so it goes out before the descriptor. At -1
    // none is written, which is not the same as a block with disposal 0.
    if (f.disposal >= 0) {
      GraphicsControlBlock gcb = {f.disposal, false, 0, f.transparent};
      GifByteType block[4] = {};
      const size_t n = EGifGCBToExtension(&gcb, block);
      EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), block), GIF_OK);
    }
    const int w = static_cast<int>(f.rows[0].size());
    const int h = static_cast<int>(f.rows.size());
    ColorMapObject *local = table_of(f.local);
    EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, w, h, !f.stored.empty(), local), GIF_OK);
    if (local) GifFreeMapObject(local);
    std::vector<int> order = f.stored;
    // Without a stored order this fills in 0, 1, 2 and so on. With a full one the sizes already
    // match and nothing is added.
    for (int y = 0; order.size() < f.rows.size(); y++) order.push_back(y);
    // Rows are sent in file order: for ten interlaced rows 0, 8, then 4, then 2, 6, then the odd
    // ones. EGifPutLine does not reorder them, it only expects width times height pixels in total.
    for (int y : order) {
      std::vector<GifPixelType> line;
      for (char d : f.rows[y]) line.push_back(static_cast<GifPixelType>(index_of(d)));
      EXPECT_EQ(EGifPutLine(gif, line.data(), w), GIF_OK);
    }
  }
  // Writes the trailer and frees gif, so gif must not be used after this. out is complete only
  // now.
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  return out;
}

// Each test gets its own folder.
class GifFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir = temp_folder("gif_test_");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    // The password is global to Allegro. Clearing it here covers a test that stops at a failed
    // ASSERT while one is set, which would otherwise scramble the files of later tests.
    packfile_password(nullptr);
    std::filesystem::remove_all(dir);
  }
  std::string path(const char *name) const { return (dir / name).string(); }
  // Returns the full path, so a test can write a file and load it in one expression. The string
  // lasts until the end of that expression, long enough for c_str().
  std::string write(const char *name, const bytes &data) const {
    std::ofstream out(path(name), std::ios::binary);
    out.write(reinterpret_cast<const char *>(data.data()), static_cast<std::streamsize>(data.size()));
    return path(name);
  }
  // A file that cannot be opened reads as empty, so a caller that needs content has to check for
  // it.
  bytes read(const std::string &file) const {
    std::ifstream in(file, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::path dir;
};

// What a readable file paints.

struct paint_case {
  const char *name;
  gif_file gif;
  std::vector<std::string> expected;
};

// Three frames on a 3 x 1 screen: red everywhere, then green on the first two
// pixels with the given disposal, then blue on the last pixel.
gif_file three_frames(int middle_disposal, int last_disposal = DISPOSE_DO_NOT) {
  // Only the middle disposal changes the first two pixels. After the second frame the screen is
  // "ggr"; keeping gives "ggb", clearing to the background gives "..b", and going back to the
  // previous picture gives "rrb".
  return gif_file{3, 1, "rgbw",
                  {with_control(image(0, 0, {"000"}), DISPOSE_DO_NOT),
                   with_control(image(0, 0, {"11"}), middle_disposal),
                   with_control(image(2, 0, {"2"}), last_disposal)}};
}

// Expected rows follow from the table letters. With "rgbw" and index 1 transparent, "011" over
// "210" becomes "r.." over "b.r". In ImagePastScreenIsClipped the image starts at (2, 1) on a 3 x
// 2 screen, so just its first pixel, red, lands. In the last case the second image uses index 1,
// transparent in the first image's block; if that block still held, the result would be ".." and
// not ".g".
std::vector<paint_case> paint_cases() {
  gif_file gif87 = {3, 2, "rgbw", {image(0, 0, {"012", "321"})}};
  gif87.gif89 = false;
  return {
      {"Plain", {3, 2, "rgbw", {image(0, 0, {"012", "321"})}}, {"rgb", "wbg"}},
      {"Version87a", gif87, {"rgb", "wbg"}},
      {"TransparentIndexKeepsMask",
       {3, 2, "rgbw", {with_control(image(0, 0, {"011", "210"}), disposal_unset, 1)}},
       {"r..", "b.r"}},
      {"LocalTableOverGlobal",
       {2, 2, "rgbw", {with_local(image(0, 0, {"01", "23"}), "ywco")}},
       {"yw", "co"}},
      {"LocalTableWithoutGlobal",
       {2, 1, "", {with_local(image(0, 0, {"10"}), "ec")}},
       {"ce"}},
      {"SmallImageLeavesRestMasked",
       {4, 3, "rgbw", {image(1, 1, {"23"})}},
       {"....", ".bw.", "...."}},
      {"ImagePastScreenIsClipped",
       {3, 2, "rgbw", {image(2, 1, {"012", "123"})}},
       {"...", "..r"}},
      {"IndexPastTableNotPainted", {4, 1, "rg", {image(0, 0, {"0123"})}}, {"rg.."}},
      {"InterlacedRows",
       {1, 10, "rgbwkycopn",
        {interlaced(image(0, 0, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}),
                    {0, 8, 4, 2, 6, 1, 3, 5, 7, 9})}},
       {"r", "g", "b", "w", "k", "y", "c", "o", "p", "n"}},
      {"LargestScreenAccepted",
       {gif_max_side, 1, "rgbw", {image(gif_max_side - 1, 0, {"1"})}},
       {std::string(gif_max_side - 1, '.') + "g"}},
      {"LaterImagePaintsOver",
       {3, 1, "rgbw", {image(0, 0, {"000"}), image(1, 0, {"2"})}},
       {"rbr"}},
      {"TransparentPixelsShowEarlierImage",
       {3, 1, "rgbw",
        {image(0, 0, {"000"}), with_control(image(0, 0, {"313"}), DISPOSE_DO_NOT, 3)}},
       {"rgr"}},
      {"DisposalUnsetKeeps", three_frames(disposal_unset), {"ggb"}},
      {"DisposalNoneKeeps", three_frames(DISPOSE_DO_NOT), {"ggb"}},
      {"DisposalBackgroundMasks", three_frames(DISPOSE_BACKGROUND), {"..b"}},
      {"DisposalPreviousRestores", three_frames(DISPOSE_PREVIOUS), {"rrb"}},
      {"LastImageBackgroundNotApplied",
       three_frames(DISPOSE_DO_NOT, DISPOSE_BACKGROUND), {"ggb"}},
      {"LastImagePreviousNotApplied", three_frames(DISPOSE_DO_NOT, DISPOSE_PREVIOUS), {"ggb"}},
      {"ControlBlockOnlyForNextImage",
       {2, 1, "rgbw",
        {with_control(image(0, 0, {"00"}), DISPOSE_BACKGROUND, 1), image(1, 0, {"1"})}},
       {".g"}},
  };
}

// GoogleTest finds this through the type's namespace and prints the name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const paint_case &c, std::ostream *os) { *os << c.name; }

class GifPaints : public GifFiles, public testing::WithParamInterface<paint_case> {};

TEST_P(GifPaints, MatchesPicture) {
  const paint_case &c = GetParam();
  BITMAP *bmp = load_gif(write("a.gif", encode(c.gif)).c_str(), nullptr);
  ASSERT_NE(bmp, nullptr);
  // The pixel comparison in picture_of relies on this depth matching the one makecol works for.
  EXPECT_EQ(bitmap_color_depth(bmp), 16);
  EXPECT_EQ(bmp->w, c.gif.width);
  EXPECT_EQ(bmp->h, c.gif.height);
  EXPECT_EQ(picture_of(bmp), c.expected);
  destroy_bitmap(bmp);
}

INSTANTIATE_TEST_SUITE_P(Gif, GifPaints, testing::ValuesIn(paint_cases()),
                         [](const testing::TestParamInfo<paint_case> &i) { return i.param.name; });

// Files that must give NULL.

bytes plain() { return encode({3, 2, "rgbw", {image(0, 0, {"012", "321"})}}); }

// Lengths are counted on plain(): 6 bytes of stamp, the screen up to 13, the four-entry table up
// to 25, the image descriptor up to 35, then the code size byte. So 11 ends in the screen, 20 in
// the table, 30 in the descriptor and 36 right after the code size.
bytes cut(bytes b, size_t n) {
  b.resize(n);
  return b;
}

// Signature and logical screen, with a global table of red and green.
bytes screen(const char *stamp, int w, int h) {
  bytes b(stamp, stamp + 6);
  // Width and height go low byte first: 258 is written as 2, 1. Sides are cut to 16 bits, so 65535
  // is the largest that can be asked for.
  const unsigned char rest[] = {static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8),
                                static_cast<unsigned char>(h), static_cast<unsigned char>(h >> 8),
                                0x80, 0, 0, 255, 0, 0, 0, 255, 0};
  b.insert(b.end(), std::begin(rest), std::end(rest));
  return b;
}

// Takes and returns by value, so pieces can be chained without changing the one they started from.
bytes then(bytes b, std::initializer_list<unsigned char> more) {
  b.insert(b.end(), more);
  return b;
}

// A whole 2 x 2 image at the origin: descriptor, code size 2, one data block
// (clear, then four 0s, then end), block terminator; and the trailer.
bytes with_tiny_image(bytes b) {
  return then(b, {',', 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 2, 0x84, 0x51, 0, ';'});
}

// make is a plain function pointer, which a lambda without captures converts to. The bytes are
// built when the test runs, so a failed EXPECT inside encode counts against the case that caused
// it.
struct refusal_case {
  const char *name;
  bytes (*make)();
};

// Most entries start from a file that loads and change one thing, so a refusal points to that one
// check.
const refusal_case refusal_cases[] = {
    {"Empty", [] { return bytes(); }},
    {"Version88a", [] { bytes b = plain(); b[4] = '8'; return b; }},
    {"Version89b", [] { bytes b = plain(); b[5] = 'b'; return b; }},
    {"LowerCaseStamp", [] { bytes b = plain(); b[0] = 'g'; return b; }},
    {"Jpeg", [] { return bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1,
                               0, 0, 1, 0, 1, 0, 0, 0xFF, 0xD9}; }},
    {"StampOnly", [] { return cut(plain(), 6); }},
    {"CutInScreen", [] { return cut(plain(), 11); }},
    {"CutInGlobalTable", [] { return cut(plain(), 20); }},
    {"CutInImageDescriptor", [] { return cut(plain(), 30); }},
    {"CutAfterCodeSize", [] { return cut(plain(), 36); }},
    {"CutInImageData", [] { bytes b = plain(); return cut(b, b.size() - 3); }},
    {"NoTrailer", [] { bytes b = plain(); return cut(b, b.size() - 1); }},
    {"NoImage", [] { return then(screen("GIF89a", 2, 2), {';'}); }},
    {"OnlyAnExtension",
     [] { return then(screen("GIF89a", 2, 2), {'!', 0xF9, 4, 1, 0, 0, 0, 0, ';'}); }},
    {"UnknownRecord", [] { return then(screen("GIF89a", 2, 2), {'X', ';'}); }},
    {"ScreenZeroWide", [] { return with_tiny_image(screen("GIF89a", 0, 2)); }},
    {"ScreenZeroHigh", [] { return with_tiny_image(screen("GIF89a", 2, 0)); }},
    {"ScreenTooWide", [] { return with_tiny_image(screen("GIF89a", gif_max_side + 1, 2)); }},
    {"ScreenTooHigh", [] { return with_tiny_image(screen("GIF89a", 2, gif_max_side + 1)); }},
    {"ScreenHuge", [] { return with_tiny_image(screen("GIF89a", 65535, 65535)); }},
    {"ImageWiderThanLimit",
     [] { return encode({2, 1, "rg", {image(0, 0, {std::string(gif_max_side + 1, '1')})}}); }},
    {"ImageHugeWithLittleData",
     [] {
       // The descriptor claims 65535 by 65535 pixels, but the data is that of the 2 x 2 image, so
       // the loader has to give up when the pixels run out or the size is too large.
       return then(screen("GIF89a", 2, 2),
                   {',', 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 2, 0x84, 0x51, 0, ';'});
     }},
    {"CodeSizeTooLarge",
     [] {
       // 12 stands where with_tiny_image has 2. The first code would then be 13 bits wide, and GIF
       // codes stop at 12.
       return then(screen("GIF89a", 2, 2),
                   {',', 0, 0, 0, 0, 2, 0, 2, 0, 0, 12, 2, 0x84, 0x51, 0, ';'});
     }},
    {"TooLittleImageData",
     [] {
       // One pixel's worth of data for a 2 x 2 image.
       return then(screen("GIF89a", 2, 2), {',', 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 2, 0x44, 0x01, 0, ';'});
     }},
};

void PrintTo(const refusal_case &c, std::ostream *os) { *os << c.name; }

class GifRefuses : public GifFiles, public testing::WithParamInterface<refusal_case> {};

TEST_P(GifRefuses, ReturnsNull) {
  BITMAP *bmp = load_gif(write("bad.gif", GetParam().make()).c_str(), nullptr);
  EXPECT_EQ(bmp, nullptr);
  // EXPECT_EQ lets the test go on, so a picture that was wrongly returned is still freed.
  if (bmp) destroy_bitmap(bmp);
}

INSTANTIATE_TEST_SUITE_P(Gif, GifRefuses, testing::ValuesIn(refusal_cases),
                         [](const testing::TestParamInfo<refusal_case> &i) { return i.param.name; });

TEST_F(GifFiles, HandWrittenPiecesOfTheRefusalsLoad) {
  // So each refusal above fails for its own reason only.
  BITMAP *bmp = load_gif(write("tiny.gif", with_tiny_image(screen("GIF89a", 2, 2))).c_str(), nullptr);
  ASSERT_NE(bmp, nullptr);
  // All four pixels are index 0, which is red in the table that screen() writes.
  EXPECT_EQ(picture_of(bmp), (std::vector<std::string>{"rr", "rr"}));
  destroy_bitmap(bmp);
}

TEST_F(GifFiles, MissingFileGivesNull) {
  EXPECT_EQ(load_gif(path("none.gif").c_str(), nullptr), nullptr);
}

// Reading through packfiles.

// Loads from memory the way the fuzz target will.
BITMAP *load_from_memory(const bytes &data, long *stopped_at = nullptr) {
  // The packfile reads through m, which lives on this stack frame, so f has to be closed before
  // the function returns.
  lc::memory_file m;
  PACKFILE *f = lc::open_memory(&m, data.data(), static_cast<long>(data.size()));
  if (!f) return nullptr;
  // load_gif_pf does not close f, whether or not it returns a picture; that stays with the caller.
  BITMAP *bmp = load_gif_pf(f, nullptr);
  if (stopped_at) *stopped_at = m.pos;
  pack_fclose(f);
  return bmp;
}

TEST(GifPackfile, StopsAtTrailerAndLeavesFileOpen) {
  // A datafile chunk or a fuzz buffer may hold more after the picture.
  const bytes gif = plain();
  bytes data = gif;
  data.insert(data.end(), {'T', 'A', 'I', 'L'});
  lc::memory_file m;
  PACKFILE *f = lc::open_memory(&m, data.data(), static_cast<long>(data.size()));
  ASSERT_NE(f, nullptr);
  BITMAP *bmp = load_gif_pf(f, nullptr);
  ASSERT_NE(bmp, nullptr);
  // One byte longer than the tail and zeroed, so EXPECT_STREQ finds an end to the string.
  char tail[5] = {};
  // Gets "TAIL" only if the loader stopped right after the trailer; a loader that read ahead would
  // have swallowed some of it.
  EXPECT_EQ(pack_fread(tail, 4, f), 4);
  EXPECT_STREQ(tail, "TAIL");
  pack_fclose(f);
  destroy_bitmap(bmp);
}

TEST_F(GifFiles, ReadsThroughPackfilePassword) {
  BITMAP *src = create_bitmap(2, 1);
  ASSERT_NE(src, nullptr);
  putpixel(src, 0, 0, makecol(255, 0, 0));
  putpixel(src, 1, 0, makecol(0, 0, 255));
  // The password works on all packfile reading and writing from here on, so it must be the same
  // for the save and the first load.
  packfile_password("quilm");
  ASSERT_EQ(save_gif(path("secret.gif").c_str(), src, nullptr), 0);
  BITMAP *with = load_gif(path("secret.gif").c_str(), nullptr);
  // Cleared before the second load, which then meets scrambled bytes where the stamp should be and
  // has to return NULL.
  packfile_password(nullptr);
  BITMAP *without = load_gif(path("secret.gif").c_str(), nullptr);
  ASSERT_NE(with, nullptr);
  EXPECT_EQ(picture_of(with), (std::vector<std::string>{"rb"}));
  EXPECT_EQ(without, nullptr);
  destroy_bitmap(with);
  if (without) destroy_bitmap(without);
  destroy_bitmap(src);
}

// Random bytes and damaged copies of a real file: under the sanitizers this
// is where a missing bounds check shows.
TEST(GifPackfile, SurvivesDamagedInput) {
  // Three images that between them use a transparent index, interlacing, a local table and two
  // disposal codes, so that damage can reach each of those paths.
  const bytes good = encode(gif_file{
      5, 4, "rgbw",
      {with_control(image(0, 0, {"01230", "12301", "23012", "30123"}), DISPOSE_PREVIOUS, 2),
       interlaced(image(2, 0, {"3", "2", "1", "0"}), {0, 2, 1, 3}),
       // Last: giflib's encoder leaks a local table followed by an image without one.
       with_control(with_local(image(1, 1, {"012", "210"}), "ywco"), DISPOSE_BACKGROUND)}});
  // A fixed seed and a generator whose sequence the standard lays down: a round that fails will
  // fail again on the next run.
  std::mt19937 random(12345);
  int loaded = 0;
  for (int round = 0; round < 3000; round++) {
    bytes data;
    if (round % 2 == 0) {
      data = good;
      // One to four bytes are overwritten, never the first six, as a broken stamp would be refused
      // before any decoding. A quarter of these files are then also cut, possibly to nothing.
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int i = 0; i < flips; i++)
        data[6 + random() % (data.size() - 6)] = static_cast<unsigned char>(random());
      if (random() % 4 == 0) data.resize(random() % data.size());
    } else {
      // Odd rounds put up to 299 random bytes behind a valid screen and table. Sides of 1 to 64
      // keep the size from being the reason for a refusal.
      data = screen("GIF89a", 1 + random() % 64, 1 + random() % 64);
      const size_t n = random() % 300;
      for (size_t i = 0; i < n; i++) data.push_back(static_cast<unsigned char>(random()));
    }
    BITMAP *bmp = load_from_memory(data);
    if (bmp) {
      loaded++;
      // Bytes 6 to 9 hold the size, low byte first, so a width of 5 is stored as 5, 0. They are
      // read only after a load succeeded, since a cut file may be shorter than that.
      EXPECT_EQ(bmp->w, data[6] | data[7] << 8);
      EXPECT_EQ(bmp->h, data[8] | data[9] << 8);
      destroy_bitmap(bmp);
    }
  }
  EXPECT_GT(loaded, 0);  // some damage is harmless, so the loop reached decoding
}

// The palette argument.

struct palette_case {
  const char *name;
  gif_file gif;
  std::string expected;  // letters of the first entries; the rest is black
};

// The first case has both tables and expects the global one. The second has no global table and
// two local ones, and expects that of the first image.
const palette_case palette_cases[] = {
    {"GlobalTable", {2, 1, "rgbw", {with_local(image(0, 0, {"01"}), "ywco")}}, "rgbw"},
    {"FirstLocalWithoutGlobal",
     {2, 1, "", {with_local(image(0, 0, {"01"}), "ycon"), with_local(image(0, 0, {"1"}), "rg")}},
     "ycon"},
};

void PrintTo(const palette_case &c, std::ostream *os) { *os << c.name; }

class GifPalette : public GifFiles, public testing::WithParamInterface<palette_case> {};

TEST_P(GifPalette, FilledFromFile) {
  const palette_case &c = GetParam();
  PALETTE pal = {};
  // Starts every entry at white, so one the loader leaves alone shows up where black is expected.
  for (RGB &entry : pal) entry = RGB{63, 63, 63, 0};
  BITMAP *bmp = load_gif(write("p.gif", encode(c.gif)).c_str(), pal);
  ASSERT_NE(bmp, nullptr);
  for (int i = 0; i < PAL_SIZE; i++) {
    const named_colour &want = i < static_cast<int>(c.expected.size()) ? colour_named(c.expected[i])
                                                                       : colour_named('k');
    // Allegro palettes hold 6 bits per component, 0 to 63, and the file holds 8: 255 becomes 63
    // and 128 becomes 32.
    EXPECT_EQ(pal[i].r, want.r >> 2) << "entry " << i;
    EXPECT_EQ(pal[i].g, want.g >> 2) << "entry " << i;
    EXPECT_EQ(pal[i].b, want.b >> 2) << "entry " << i;
  }
  destroy_bitmap(bmp);
}

INSTANTIATE_TEST_SUITE_P(Gif, GifPalette, testing::ValuesIn(palette_cases),
                         [](const testing::TestParamInfo<palette_case> &i) { return i.param.name; });

// save_gif.

class GifSave : public GifFiles {
 protected:
  // Saves and loads again without a palette. The caller owns the result and has to check it for
  // null, because a failed save is only reported here.
  BITMAP *round_trip(BITMAP *src, const RGB *pal = nullptr) {
    EXPECT_EQ(save_gif(path("out.gif").c_str(), src, pal), 0);
    return load_gif(path("out.gif").c_str(), nullptr);
  }
  static void expect_same(BITMAP *a, BITMAP *b) {
    // ASSERT leaves this function alone, not the test that called it, so the caller's clean-up
    // still runs.
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    for (int y = 0; y < a->h; y++)
      for (int x = 0; x < a->w; x++)
        ASSERT_EQ(getpixel(a, x, y), getpixel(b, x, y)) << "at " << x << "," << y;
  }
};

TEST_F(GifSave, FewColoursComeBackExactWithMaskTransparent) {
  BITMAP *src = create_bitmap(7, 5);
  ASSERT_NE(src, nullptr);
  clear_to_color(src, bitmap_mask_color(src));
  // rectfill includes both corners, so this is a 3 x 3 block and the picture's edge stays mask.
  rectfill(src, 1, 1, 3, 3, makecol(200, 40, 10));
  // Black must come back as black: it is an ordinary colour and must not be mixed up with the mask
  // or with padding in the table.
  putpixel(src, 5, 2, makecol(0, 0, 0));
  putpixel(src, 6, 4, makecol(17, 90, 250));
  BITMAP *back = round_trip(src);
  ASSERT_NE(back, nullptr);
  expect_same(src, back);
  EXPECT_EQ(getpixel(back, 0, 0), bitmap_mask_color(back));
  destroy_bitmap(back);
  destroy_bitmap(src);
}

TEST_F(GifSave, ManyColoursReducedDeterministically) {
  BITMAP *src = create_bitmap(64, 32);
  ASSERT_NE(src, nullptr);
  // Red and blue change along x and green along y, which gives about a thousand different 16-bit
  // colours, far more than the 256 entries a GIF table can hold.
  for (int y = 0; y < src->h; y++)
    for (int x = 0; x < src->w; x++) putpixel(src, x, y, makecol(x * 4, y * 8, 255 - x * 2));
  rectfill(src, 10, 10, 12, 12, bitmap_mask_color(src));
  ASSERT_EQ(save_gif(path("a.gif").c_str(), src, nullptr), 0);
  ASSERT_EQ(save_gif(path("b.gif").c_str(), src, nullptr), 0);
  // Compares whole files, so the choice of colours and their order in the table must both be
  // repeatable.
  EXPECT_EQ(read(path("a.gif")), read(path("b.gif")));

  BITMAP *back = load_gif(path("a.gif").c_str(), nullptr);
  ASSERT_NE(back, nullptr);
  const int mask = bitmap_mask_color(back);
  std::set<int> distinct;
  int worst = 0;
  long total = 0, samples = 0;
  for (int y = 0; y < src->h; y++)
    for (int x = 0; x < src->w; x++) {
      const int was = getpixel(src, x, y), now = getpixel(back, x, y);
      // Works in both directions: no hole may be filled, and no colour may turn into a hole. Only
      // then are mask pixels left out of the error sums.
      ASSERT_EQ(was == mask, now == mask) << "at " << x << "," << y;
      if (now == mask) continue;
      distinct.insert(now);
      // Each pixel adds three samples, one per channel, so worst is the largest error of a single
      // channel and not of a whole colour.
      for (int error : {getr(now) - getr(was), getg(now) - getg(was), getb(now) - getb(was)}) {
        worst = std::max(worst, std::abs(error));
        total += std::abs(error);
        samples++;
      }
    }
  // giflib's median cut leaves some coarse boxes; a pixel filed under the
  // wrong entry would be off by far more on average.
  EXPECT_LT(total / samples, 8);
  EXPECT_LE(worst, 64);
  // One of the 256 entries is needed for the transparent index, which leaves 255 for colours.
  EXPECT_LE(distinct.size(), 255u);
  destroy_bitmap(back);
  destroy_bitmap(src);
}

TEST_F(GifSave, EightBitUsesGivenPalette) {
  PALETTE pal = {};
  // Palette components run to 63, so these entries are full red and full cyan. An 8-bit bitmap
  // stores indices, and the pixels 3 and 9 mean nothing without pal.
  pal[3] = RGB{63, 0, 0, 0};
  pal[9] = RGB{0, 63, 63, 0};
  BITMAP *src = create_bitmap_ex(8, 2, 1);
  ASSERT_NE(src, nullptr);
  putpixel(src, 0, 0, 3);
  putpixel(src, 1, 0, 9);
  BITMAP *back = round_trip(src, pal);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(picture_of(back), (std::vector<std::string>{"rc"}));
  destroy_bitmap(back);
  destroy_bitmap(src);
}

TEST_F(GifSave, AllMaskComesBackAllMask) {
  BITMAP *src = create_bitmap(3, 2);
  ASSERT_NE(src, nullptr);
  // Leaves save_gif no visible colour to put in the table; the file must still be valid and load.
  clear_to_color(src, bitmap_mask_color(src));
  BITMAP *back = round_trip(src);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(picture_of(back), (std::vector<std::string>{"...", "..."}));
  destroy_bitmap(back);
  destroy_bitmap(src);
}

TEST_F(GifSave, UnwritablePathFails) {
  BITMAP *src = create_bitmap(2, 2);
  ASSERT_NE(src, nullptr);
  clear_to_color(src, makecol(1, 2, 3));
  EXPECT_NE(save_gif(path("no/such/folder/x.gif").c_str(), src, nullptr), 0);
  destroy_bitmap(src);
}

// Allegro's own entry points after algif_init.

TEST_F(GifFiles, LoadAndSaveBitmapUseGif) {
  // Registers the GIF functions with Allegro, so it has to run before load_bitmap and save_bitmap,
  // which pick a format by the file's extension.
  algif_init();
  const std::string file = write("x.gif", plain());
  BITMAP *bmp = load_bitmap(file.c_str(), nullptr);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(picture_of(bmp), (std::vector<std::string>{"rgb", "wbg"}));
  ASSERT_EQ(save_bitmap(path("y.gif").c_str(), bmp, nullptr), 0);
  // at() throws if the file could not be read, where an index into an empty vector would be
  // undefined.
  EXPECT_EQ(read(path("y.gif")).at(4), '9');  // written as GIF89a
  BITMAP *again = load_gif(path("y.gif").c_str(), nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(picture_of(again), picture_of(bmp));
  destroy_bitmap(again);
  destroy_bitmap(bmp);
}

TEST_F(GifFiles, DatafileObjectLoadsAsBitmap) {
  algif_init();
  const bytes gif = plain();
  PACKFILE *f = pack_fopen(path("d.dat").c_str(), F_WRITE_NOPACK);
  ASSERT_NE(f, nullptr);
  // Builds a datafile by hand: magic number, object count, then type, two sizes and the data.
  // Allegro reads these numbers high byte first, hence pack_mputl.
  pack_mputl(DAT_MAGIC, f);
  pack_mputl(1, f);
  pack_mputl(DAT_ID('G', 'I', 'F', ' '), f);
  // Both sizes are equal because the object is stored as it is, without compression.
  pack_mputl(static_cast<long>(gif.size()), f);  // size in the file
  pack_mputl(static_cast<long>(gif.size()), f);  // size unpacked
  pack_fwrite(gif.data(), static_cast<long>(gif.size()), f);
  // Closing flushes what is still buffered, so this must succeed before the file is opened for
  // loading.
  ASSERT_EQ(pack_fclose(f), 0);

  DATAFILE *dat = load_datafile(path("d.dat").c_str());
  ASSERT_NE(dat, nullptr);
  EXPECT_EQ(dat[0].type, DAT_ID('G', 'I', 'F', ' '));
  ASSERT_NE(dat[0].dat, nullptr);
  EXPECT_EQ(picture_of(static_cast<BITMAP *>(dat[0].dat)),
            (std::vector<std::string>{"rgb", "wbg"}));
  // Frees the picture along with the archive, so calling destroy_bitmap on it as well would free
  // it twice.
  unload_datafile(dat);
}

}  // namespace
}  // namespace lc
