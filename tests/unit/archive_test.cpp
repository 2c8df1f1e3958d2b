// The archive reader. Allegro's own loader crashes on a damaged file, so
// read_archive must refuse every truncation, and whatever damage it lets
// through must load safely. Small archives are packed here with dat, as the
// real one is, stored plain or compressed, so that every offset can be tried.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "files/files.h"
#include "fixture.h"

namespace {

const char password[] = "quilm";

// Little-endian pieces of the two source formats dat grabs from.
void put16(std::string &s, int v) { s += char(v & 255), s += char(v >> 8 & 255); }
void put32(std::string &s, uint32_t v) { put16(s, v & 0xFFFF), put16(s, v >> 16); }

std::string bmp(int w, int h, int seed) {
  const int row = (w * 3 + 3) & ~3;
  std::string s = "BM";
  put32(s, 54 + row * h), put32(s, 0), put32(s, 54);
  put32(s, 40), put32(s, w), put32(s, h), put16(s, 1), put16(s, 24);
  put32(s, 0), put32(s, row * h), put32(s, 2835), put32(s, 2835), put32(s, 0), put32(s, 0);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < row; x++) s += char((x * 37 + y * 11 + seed * 53) & 255);
  return s;
}

std::string wav(int samples, int seed) {
  std::string s = "RIFF";
  put32(s, 36 + samples * 2);
  s += "WAVEfmt ";
  put32(s, 16), put16(s, 1), put16(s, 1), put32(s, 22050), put32(s, 44100), put16(s, 2), put16(s, 16);
  s += "data";
  put32(s, samples * 2);
  for (int i = 0; i < samples; i++) put16(s, (i * 997 + seed * 131) & 0xFFFF);
  return s;
}

// An archive of the game's eight objects in its order, packed like the real
// one (dat, -n0 -s1, 16-bit bitmaps, a password) with the given compression.
std::string pack(const std::string &dir, const char *compression, const char *key) {
  const bool bitmap[8] = {true, false, false, true, false, true, true, false};
  const std::string out = std::string("small") + compression + (*key ? "-locked" : "-clear") + ".dat";
  std::filesystem::remove(dir + "/" + out);
  for (int i = 0; i < 8; i++) {
    const std::string file = "o" + std::to_string(i) + (bitmap[i] ? ".bmp" : ".wav");
    write_file(dir + "/" + file, bitmap[i] ? bmp(3 + i, 2, i) : wav(5 + i, i));
    std::vector<std::string> args = {DAT_TOOL, "-n0", "-s1", compression};
    if (*key) args.insert(args.end(), {"-007", key});
    if (bitmap[i])
      args.insert(args.end(), {"-bpp", "16", "-t", "BMP"});
    else
      args.insert(args.end(), {"-t", "SAMP"});
    args.insert(args.end(), {"-a", out, file});
    if (run_program(args, dir) != 0) return "";
  }
  return file_bytes(dir + "/" + out).value_or("");
}

// The three ways dat stores an archive: plain, each object compressed, the
// whole file compressed. All load alike.
const char *const compressions[] = {"-c0", "-c1", "-c2"};

std::string compression_name(const testing::TestParamInfo<const char *> &i) {
  return i.param[2] == '0' ? "plain" : i.param[2] == '1' ? "each_object_packed" : "whole_file_packed";
}

class archive_damage : public testing::TestWithParam<const char *> {
 protected:
  static std::string dir;
  std::string path = dir + "/try.dat";
  std::string whole;

  static void SetUpTestSuite() {
    dir = temp_folder("lastcherry-archive-");
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  void SetUp() override {
    whole = pack(dir, GetParam(), password);
    ASSERT_FALSE(whole.empty()) << "dat could not pack the test archive";
    packfile_password(password);
  }
  void TearDown() override { packfile_password(nullptr); }

  // Reads bytes as the game would; on a crash the input is left in try.dat.
  // Returns whether it loaded.
  bool loads(const std::string &bytes) {
    write_file(path, bytes);
    DATAFILE *dat = lc::read_archive(path.c_str());
    if (!dat) return false;
    lc::archive_fault(dat);
    unload_datafile(dat);
    return true;
  }
};
std::string archive_damage::dir;

TEST_P(archive_damage, the_untouched_archive_loads_every_object) {
  write_file(path, whole);
  DATAFILE *dat = lc::read_archive(path.c_str());
  ASSERT_NE(dat, nullptr);
  EXPECT_EQ(lc::archive_fault(dat), nullptr);
  // The objects are those bmp() and wav() made: 3 + i pixels wide, 5 + i samples long.
  for (int i : {0, 3, 5, 6}) EXPECT_EQ(static_cast<BITMAP *>(dat[i].dat)->w, 3 + i);
  for (int i : {1, 2, 4, 7}) EXPECT_EQ(static_cast<SAMPLE *>(dat[i].dat)->len, 5u + i);
  EXPECT_EQ(dat[8].type, DAT_END);
  unload_datafile(dat);
}

TEST_P(archive_damage, every_truncation_is_refused) {
  for (size_t cut = 0; cut < whole.size(); cut++)
    EXPECT_FALSE(loads(whole.substr(0, cut))) << "cut at " << cut << " of " << whole.size();
}

TEST_P(archive_damage, other_password_or_none_is_refused) {
  packfile_password("other");
  EXPECT_FALSE(loads(whole));
  packfile_password(nullptr);
  EXPECT_FALSE(loads(whole));
  // The same objects packed in the clear, read under the game's password.
  packfile_password(password);
  const std::string clear = pack(dir, GetParam(), "");
  ASSERT_FALSE(clear.empty());
  EXPECT_FALSE(loads(clear));
}

// Every byte changed in three ways; whatever is not refused must load
// without harm (run under the sanitizers, a stray read shows too). Damage
// to pixels and samples passes and loads, so the loader is reached.
TEST_P(archive_damage, any_single_byte_damage_is_safe) {
  int loaded = 0;
  for (size_t at = 0; at < whole.size(); at++)
    for (int flip : {0x01, 0x80, 0xFF}) {
      std::string bytes = whole;
      bytes[at] = char(bytes[at] ^ flip);
      loaded += loads(bytes);
    }
  EXPECT_GT(loaded, 0);
}

// The first four bytes are left alone here (the flips above cover them): one
// value of the fourth makes the header read as Allegro's pre-4.1 encryption,
// a path in which Allegro itself leaks its copy of the password.
TEST_P(archive_damage, random_damage_is_safe) {
  std::mt19937 rng(20240611);
  int loaded = 0;
  for (int round = 0; round < 3000; round++) {
    std::string bytes = whole;
    const int hits = 1 + round % 8;
    for (int k = 0; k < hits; k++) bytes[4 + rng() % (bytes.size() - 4)] = char(rng());
    if (round % 3 == 0) bytes.resize(rng() % bytes.size() + 1);
    loaded += loads(bytes);
  }
  EXPECT_GT(loaded, 0);
}

INSTANTIATE_TEST_SUITE_P(stored, archive_damage, testing::ValuesIn(compressions), compression_name);

}  // namespace

namespace {

// An archive of one object, written with Allegro's own packfile calls under
// the password: the type, then a picture header (16 bits, w x h) and the
// pixels given. Sprites, fonts and the rest read such a header as truth.
std::string one_object(const std::string &path, int type, int w, int h, int pixels) {
  packfile_password(password);
  PACKFILE *f = pack_fopen(path.c_str(), F_WRITE_NOPACK);
  if (!f) return "";
  pack_mputl(DAT_MAGIC, f);
  pack_mputl(1, f);
  pack_mputl(type, f);
  PACKFILE *c = pack_fopen_chunk(f, FALSE);
  pack_mputw(16, c);
  pack_mputw(w, c);
  pack_mputw(h, c);
  for (int i = 0; i < pixels; i++) pack_iputw(0x1234, c);
  pack_fclose_chunk(c);
  pack_fclose(f);
  return path;
}

struct object_kind {
  const char *name;
  int type, w, h, pixels;
  bool whole;
};

const object_kind kinds[] = {
    {"bitmap", DAT_BITMAP, 3, 2, 6, true},
    {"bitmap_larger_than_its_data", DAT_BITMAP, 65535, 65535, 8, false},
    {"compiled_sprite", DAT_C_SPRITE, 3, 2, 6, false},
    {"compiled_sprite_larger_than_its_data", DAT_C_SPRITE, 65535, 65535, 8, false},
    {"rle_sprite_larger_than_its_data", DAT_RLE_SPRITE, 65535, 65535, 8, false},
    {"x_compiled_sprite", DAT_XC_SPRITE, 3, 2, 6, false},
    {"font", DAT_FONT, 3, 2, 6, false},
    {"palette", DAT_PALETTE, 3, 2, 6, false},
    {"nested_datafile", DAT_FILE, 3, 2, 6, false},
    {"unknown", DAT_ID('W', 'H', 'A', 'T'), 3, 2, 6, false},
};

class archive_kind : public testing::TestWithParam<object_kind> {
 protected:
  scratch_dir dir;
  void TearDown() override { packfile_password(nullptr); }
};

// Only what the game uses reaches Allegro's loader.
TEST_P(archive_kind, passes_only_as_a_whole_bitmap) {
  const object_kind &k = GetParam();
  const std::string path = one_object("one.dat", k.type, k.w, k.h, k.pixels);
  ASSERT_FALSE(path.empty());
  DATAFILE *dat = lc::read_archive(path.c_str());
  EXPECT_EQ(dat != nullptr, k.whole);
  if (dat) {
    EXPECT_EQ(static_cast<BITMAP *>(dat[0].dat)->w, k.w);
    unload_datafile(dat);
  }
}

INSTANTIATE_TEST_SUITE_P(kinds, archive_kind, testing::ValuesIn(kinds),
                         [](const testing::TestParamInfo<object_kind> &i) { return i.param.name; });

}  // namespace
