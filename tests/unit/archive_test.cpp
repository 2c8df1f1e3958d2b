// The archive reader. Allegro's own loader crashes on a damaged file, so
// read_archive must refuse every truncation, and whatever damage it lets
// through must load safely. Small archives are packed here with dat, as the
// real one is, stored plain or compressed, so that every offset can be tried.
#include <allegro.h>
#include <gtest/gtest.h>

#include <chrono>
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

std::string wav(int frames, int seed, int channels = 1) {
  const int bytes = frames * channels * 2;
  std::string s = "RIFF";
  put32(s, 36 + bytes);
  s += "WAVEfmt ";
  put32(s, 16), put16(s, 1), put16(s, channels), put32(s, 22050), put32(s, 22050 * channels * 2);
  put16(s, channels * 2), put16(s, 16);
  s += "data";
  put32(s, bytes);
  for (int i = 0; i < frames * channels; i++) put16(s, (i * 997 + seed * 131) & 0xFFFF);
  return s;
}

// How dat is told to store an archive: its compression, how much of the
// grabber's information it strips (-s0 and -s1 keep names and dates, -s0
// adds an object of its own at the end), and the pictures' depth.
struct packing {
  const char *compression = "-c0", *strip = "-s1", *bpp = "16";
};

// An archive of the game's eight objects in its order, packed like the real
// one (dat, -n0 -s1, 16-bit bitmaps, a password) unless told otherwise. The
// last sound is in stereo, as the archive may hold any sound dat grabs.
std::string pack(const std::string &dir, const packing &how, const char *key) {
  const bool bitmap[8] = {true, false, false, true, false, true, true, false};
  const std::string out = std::string("small") + how.compression + how.strip + how.bpp +
                          (*key ? "-locked" : "-clear") + ".dat";
  std::filesystem::remove(dir + "/" + out);
  for (int i = 0; i < 8; i++) {
    const std::string file = "o" + std::to_string(i) + (bitmap[i] ? ".bmp" : ".wav");
    write_file(dir + "/" + file, bitmap[i] ? bmp(3 + i, 2, i) : wav(5 + i, i, i == 7 ? 2 : 1));
    std::vector<std::string> args = {DAT_TOOL, "-n0", how.strip, how.compression};
    if (*key) args.insert(args.end(), {"-007", key});
    if (bitmap[i])
      args.insert(args.end(), {"-bpp", how.bpp, "-t", "BMP"});
    else
      args.insert(args.end(), {"-t", "SAMP"});
    args.insert(args.end(), {"-a", out, file});
    if (run_program(args, dir) != 0) return "";
  }
  return file_bytes(dir + "/" + out).value_or("");
}

// The objects are those bmp() and wav() made: 3 + i pixels wide, 5 + i frames
// long, the last sound in stereo; anything after the eighth is dat's own.
void expect_small_archive(DATAFILE *dat) {
  ASSERT_NE(dat, nullptr);
  EXPECT_EQ(lc::archive_fault(dat), nullptr);
  for (int i : {0, 3, 5, 6}) EXPECT_EQ(static_cast<BITMAP *>(dat[i].dat)->w, 3 + i);
  for (int i : {1, 2, 4, 7}) EXPECT_EQ(static_cast<SAMPLE *>(dat[i].dat)->len, 5u + i);
  EXPECT_TRUE(static_cast<SAMPLE *>(dat[7].dat)->stereo);
  for (int i = 8; dat[i].type != DAT_END; i++) EXPECT_EQ(dat[i].dat, nullptr) << "object " << i;
}

// The three ways dat stores an archive: plain, each object compressed, the
// whole file compressed. All load alike.
const char *const compressions[] = {"-c0", "-c1", "-c2"};

// The damage tables run on each compression, as the game's archive is
// packed and as dat packs by default: with its names and its own trailing
// object, here with 32-bit pictures of 3 bytes a pixel.
const packing damaged_packings[] = {
    {"-c0", "-s1", "16"}, {"-c1", "-s1", "16"}, {"-c2", "-s1", "16"},
    {"-c0", "-s0", "32"}, {"-c1", "-s0", "32"}, {"-c2", "-s0", "32"},
};

std::string packing_name(const testing::TestParamInfo<packing> &i) {
  const char c = i.param.compression[2];
  return std::string(c == '0' ? "plain" : c == '1' ? "each_object_packed" : "whole_file_packed") +
         (i.param.strip[2] == '0' ? "_with_dat_info_bpp32" : "");
}

class archive_damage : public testing::TestWithParam<packing> {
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
  expect_small_archive(dat);
  if (dat) EXPECT_EQ(dat[8].type, GetParam().strip[2] == '0' ? DAT_ID('i', 'n', 'f', 'o') : DAT_END);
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

INSTANTIATE_TEST_SUITE_P(stored, archive_damage, testing::ValuesIn(damaged_packings), packing_name);

// Every way dat can write the archive loads: each strip level by each
// compression by each depth Allegro stores pictures in.
class archive_packing : public testing::TestWithParam<std::tuple<const char *, const char *, const char *>> {
 protected:
  scratch_dir dir;
  void TearDown() override { packfile_password(nullptr); }
};

TEST_P(archive_packing, loads_every_object) {
  const auto [compression, strip, bpp] = GetParam();
  const std::string whole = pack(dir.path, {compression, strip, bpp}, password);
  ASSERT_FALSE(whole.empty()) << "dat could not pack the test archive";
  packfile_password(password);
  DATAFILE *dat = lc::read_archive(("small" + std::string(compression) + strip + bpp + "-locked.dat").c_str());
  expect_small_archive(dat);
  if (dat) {
    // -s0 leaves dat's own information object after the game's eight.
    EXPECT_EQ(dat[8].type, std::string(strip) == "-s0" ? DAT_ID('i', 'n', 'f', 'o') : DAT_END);
    unload_datafile(dat);
  }
}

INSTANTIATE_TEST_SUITE_P(dat, archive_packing,
                         testing::Combine(testing::ValuesIn(compressions), testing::Values("-s0", "-s1", "-s2"),
                                          testing::Values("8", "15", "16", "24", "32")),
                         [](const auto &i) {
                           return std::string(std::get<0>(i.param) + 1) + "_" + (std::get<1>(i.param) + 1) +
                                  "_bpp" + std::get<2>(i.param);
                         });

}  // namespace

namespace {

// An archive of one object, written with Allegro's own packfile calls under
// the password: the type, then the body given, the whole file compressed or
// not. Sprites, fonts and the rest read a picture header in it as truth.
std::string one_object(const std::string &path, int type, const std::string &body, bool packed = false) {
  packfile_password(password);
  PACKFILE *f = pack_fopen(path.c_str(), packed ? F_WRITE_PACKED : F_WRITE_NOPACK);
  if (!f) return "";
  pack_mputl(DAT_MAGIC, f);
  pack_mputl(1, f);
  pack_mputl(type, f);
  PACKFILE *c = pack_fopen_chunk(f, FALSE);
  pack_fwrite(body.data(), static_cast<long>(body.size()), c);
  pack_fclose_chunk(c);
  pack_fclose(f);
  return path;
}

// Big-endian pieces of Allegro's own object bodies.
std::string be16(int v) { return {char(v >> 8 & 255), char(v & 255)}; }
std::string be32(uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }

// A picture's body: depth, width, height, then bytes of pixel data.
std::string picture(int bits, int w, int h, size_t bytes) { return be16(bits) + be16(w) + be16(h) + std::string(bytes, '\x5a'); }
// A sound's body: bits (negative for stereo), frequency, frames, then bytes of data.
std::string sound(int bits, uint32_t frames, size_t bytes) { return be16(bits) + be16(22050) + be32(frames) + std::string(bytes, '\x11'); }

enum outcome { built, skipped, refused };

struct object_kind {
  const char *name;
  int type;
  std::string body;
  outcome result;
};

const object_kind kinds[] = {
    {"bitmap", DAT_BITMAP, picture(16, 3, 2, 12), built},
    {"bitmap_24_marked_with_alpha", DAT_BITMAP, picture(-24, 3, 2, 24), refused},
    {"bitmap_32_without_alpha", DAT_BITMAP, picture(32, 3, 2, 18), built},
    {"bitmap_32_with_alpha", DAT_BITMAP, picture(-32, 3, 2, 24), built},
    {"bitmap_32_short_of_its_alpha", DAT_BITMAP, picture(-32, 3, 2, 18), refused},
    {"bitmap_of_no_depth_allegro_writes", DAT_BITMAP, picture(12, 3, 2, 12), refused},
    {"bitmap_larger_than_its_data", DAT_BITMAP, picture(16, 65535, 65535, 16), refused},
    {"sound_mono", DAT_SAMPLE, sound(16, 3, 6), built},
    {"sound_stereo", DAT_SAMPLE, sound(-16, 3, 12), built},
    {"sound_stereo_8_bit", DAT_SAMPLE, sound(-8, 3, 6), built},
    {"sound_stereo_missing_its_second_channel", DAT_SAMPLE, sound(-16, 3, 6), refused},
    // 0x40000001 stereo frames of 4 bytes: 2^32 + 4 bytes, which 32 bits wrap to 4.
    {"sound_whose_size_wraps_in_32_bits", DAT_SAMPLE, sound(-16, 0x40000001u, 4), refused},
    {"sound_claiming_the_most_frames", DAT_SAMPLE, sound(16, 0xFFFFFFFFu, 2), refused},
    {"compiled_sprite", DAT_C_SPRITE, picture(16, 3, 2, 12), skipped},
    {"compiled_sprite_larger_than_its_data", DAT_C_SPRITE, picture(16, 65535, 65535, 16), skipped},
    {"rle_sprite_larger_than_its_data", DAT_RLE_SPRITE, picture(16, 65535, 65535, 16), skipped},
    {"x_compiled_sprite", DAT_XC_SPRITE, picture(16, 3, 2, 12), skipped},
    {"font", DAT_FONT, picture(16, 3, 2, 12), skipped},
    {"palette", DAT_PALETTE, picture(16, 3, 2, 12), skipped},
    {"nested_datafile", DAT_FILE, picture(16, 3, 2, 12), skipped},
    {"grabber_information", DAT_ID('i', 'n', 'f', 'o'), "For internal use by the grabber", skipped},
    {"unknown", DAT_ID('W', 'H', 'A', 'T'), picture(16, 3, 2, 12), skipped},
};

class archive_kind : public testing::TestWithParam<object_kind> {
 protected:
  scratch_dir dir;
  void TearDown() override { packfile_password(nullptr); }
};

// Only whole bitmaps and sounds reach Allegro's loader; other kinds keep
// their place unbuilt, however large their header claims to be. A claim far
// beyond the data is refused at once, also when the whole file is
// compressed, where nothing but the body's own length can bound it.
TEST_P(archive_kind, builds_only_whole_bitmaps_and_sounds) {
  const object_kind &k = GetParam();
  for (bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "whole file compressed" : "plain");
    const std::string path = one_object("one.dat", k.type, k.body, packed);
    ASSERT_FALSE(path.empty());
    const auto began = std::chrono::steady_clock::now();
    DATAFILE *dat = lc::read_archive(path.c_str());
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    ASSERT_EQ(dat != nullptr, k.result != refused);
    if (!dat) continue;
    EXPECT_EQ(dat[0].type, k.type);
    EXPECT_EQ(dat[0].size, static_cast<long>(k.body.size()));
    EXPECT_EQ(dat[0].dat != nullptr, k.result == built);
    if (k.result == built && k.type == DAT_BITMAP) EXPECT_EQ(static_cast<BITMAP *>(dat[0].dat)->w, 3);
    if (k.result == built && k.type == DAT_SAMPLE) EXPECT_EQ(static_cast<SAMPLE *>(dat[0].dat)->len, 3u);
    EXPECT_EQ(dat[1].type, DAT_END);
    unload_datafile(dat);
  }
}

INSTANTIATE_TEST_SUITE_P(kinds, archive_kind, testing::ValuesIn(kinds),
                         [](const testing::TestParamInfo<object_kind> &i) { return i.param.name; });

}  // namespace
