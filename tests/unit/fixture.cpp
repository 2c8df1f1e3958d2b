#include "fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "app/app.h"
#include "speech/speech.h"
#include "intro/intro.h"
#include "match/match.h"
#include "tolvane.h"

namespace {

const int objects = 8;
BITMAP *fake_screen = nullptr;
DATAFILE fake_archive[objects + 1] = {};
std::map<BITMAP *, int> colours;

// Derives a colour from index and steps index by 101 until no recorded picture has it, since two
// different triples can become the same 16-bit pixel. Index 1 gives (57, 93, 81). Green is at
// least 40, so the result is neither the black of a cleared bitmap nor the mask's magenta.
BITMAP *solid(int w, int h, int index) {
  BITMAP *b = create_bitmap(w, h);
  // Distinct from every other picture's colour, never the mask colour.
  int c = 0;
  for (bool taken = true; taken; index += 101) {
    c = makecol(20 + (index * 37) % 200, 40 + (index * 53) % 180, 10 + (index * 71) % 190);
    taken = false;
    for (auto &entry : colours) taken = taken || entry.second == c;
  }
  clear_to_color(b, c);
  colours[b] = c;
  return b;
}

std::string sound_name(const SAMPLE *spl) {
  static const std::pair<int, const char *> names[] = {
      {DAT_CLICK, "click"}, {DAT_PICK, "pick"}, {DAT_INTRO_LOOP, "loop"}, {DAT_INTRO_CUE, "cue"}};
  for (auto &[index, name] : names)
    if (lc::datafile && lc::datafile[index].dat == spl) return name;
  return "?";
}

}  // namespace

void game_fixture::SetUp() {
  using namespace lc;
  // fake_archive and kinds are laid out for exactly this many objects, so a changed archive stops
  // the test here.
  ASSERT_EQ(archive_objects, objects);
  seams::clear();
  colours.clear();
  int index = 1;
  for (int i = 0; i < image_count; i++) {
    const picture &p = image_table[i];
    // An entry without a path is a drawing buffer. It is not entered in colours, so picture_at()
    // can't return it.
    if (!p.path)
      *p.dest = create_bitmap(800, 600);
    else if (p.dest == &i1 || p.dest == &i2 || p.dest == &i3 || p.dest == &i4)
      *p.dest = solid(800, 600, index++);
    else
      *p.dest = solid(12, 10, index++);
  }
  for (int i = 0; i < help_count; i++)
    *help_table[i].dest = help_table[i].dest == &ring ? solid(30, 30, index++) : solid(12, 10, index++);
  clear_to_color(ref, 0);
  clear_to_color(buf1, 0);
  fake_screen = create_bitmap(800, 600);
  clear_to_color(fake_screen, 0);
  screen_drawn();
  screen = fake_screen;
  // The order matters: the game, sample() and sound_name() reach these objects by index, and
  // TearDown picks the destroy call by type.
  static const int kinds[] = {DAT_BITMAP, DAT_SAMPLE, DAT_SAMPLE, DAT_BITMAP,
                              DAT_SAMPLE, DAT_BITMAP, DAT_BITMAP, DAT_SAMPLE};
  for (int i = 0; i < objects; i++) {
    fake_archive[i] = {};
    fake_archive[i].type = kinds[i];
    fake_archive[i].dat = kinds[i] == DAT_BITMAP ? static_cast<void *>(solid(40, 30, index++))
                                                 : static_cast<void *>(create_sample(16, 0, 22050, 10));
  }
  fake_archive[objects] = {};
  fake_archive[objects].type = DAT_END;
  datafile = fake_archive;

  for (int k : {KEY_ESC, KEY_R, KEY_ENTER, KEY_ENTER_PAD, KEY_S}) key[k] = 0;
  mouse_x = mouse_y = mouse_b = 0;
  mx = my = 0;
  // A mouse, as on the desktop; the finger tests say so.
  finger = false;
  css_px = 1;
  hold_over();
  rules_kept = false;
  was_down = false;
  // No key pressed (every key let go, as the keyboard would tell it), no
  // gamepad, the sound on, no focus.
  num_joysticks = 0;
  for (int k = 1; k < KEY_MAX; k++) key_event(k | 0x80);
  forget_input();
  keyed = padded = false;
  match_focus.at = menu_focus.at = 0;
  muted_now = false;
  xx = 0;
  closing = 0;
  enable2 = enable3 = 0;
  arra = 0;
  level = 1;
  reset(1);
  // The web link remembers whether it was held; start every test released.
  web_press(false);
  pos1 = 100;
  bird = bird1 = bird2 = 0;
  // Whatever an earlier test left unsaid.
  speak();
  // Comes after speak(), so that anything the call adds to the list is not counted against the
  // test.
  seams::said.clear();
}

void game_fixture::TearDown() {
  using namespace lc;
  for (int i = 0; i < image_count; i++) {
    destroy_bitmap(*image_table[i].dest);
    *image_table[i].dest = nullptr;
  }
  for (int i = 0; i < help_count; i++) {
    destroy_bitmap(*help_table[i].dest);
    *help_table[i].dest = nullptr;
  }
  for (int i = 0; i < objects; i++) {
    if (fake_archive[i].type == DAT_BITMAP)
      destroy_bitmap(static_cast<BITMAP *>(fake_archive[i].dat));
    else
      destroy_sample(static_cast<SAMPLE *>(fake_archive[i].dat));
  }
  datafile = nullptr;
  screen = nullptr;
  destroy_bitmap(fake_screen);
  fake_screen = nullptr;
  for (int k : {KEY_ESC, KEY_R, KEY_ENTER, KEY_ENTER_PAD, KEY_S}) key[k] = 0;
  mouse_b = 0;
  seams::clear();
}

// Throws std::out_of_range for a bitmap that solid() did not make, such as ref.
int game_fixture::colour_of(BITMAP *picture) { return colours.at(picture); }

// Outside bmp getpixel gives -1, which no picture has, so the answer there is nullptr too.
BITMAP *game_fixture::picture_at(BITMAP *bmp, int x, int y) {
  int c = getpixel(bmp, x, y);
  for (auto &[picture, colour] : colours)
    if (colour == c) return picture;
  return nullptr;
}

const SAMPLE *game_fixture::sample(int index) {
  return static_cast<const SAMPLE *>(lc::datafile[index].dat);
}

std::vector<std::string> game_fixture::sounds() {
  std::vector<std::string> out;
  for (const seams::sound &s : seams::played) {
    std::ostringstream line;
    line << sound_name(s.spl) << ' ' << s.vol << ' ' << s.pan << ' ' << s.freq << ' ' << s.loop;
    out.push_back(line.str());
  }
  return out;
}

std::vector<std::string> game_fixture::stopped() {
  std::vector<std::string> out;
  for (const SAMPLE *s : seams::stopped) out.push_back(sound_name(s));
  return out;
}

void game_fixture::pressed(int x, int y, const std::function<void()> &f, int release_x,
                           int release_y) {
  // An mx that play() cannot have written, so the helper sees when it has.
  lc::mx = lc::my = -12345;
  mouse_x = x;
  mouse_y = y;
  mouse_b = 1;
  std::thread release([release_x, release_y] {
    volatile int &sampled = lc::mx;
    // The time limit ends the wait when f never samples the pointer; without it the join below
    // could hang.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (sampled == -12345 && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Only release_x decides whether there is a drag; the default -1 lets go where the button was
    // pressed.
    if (release_x >= 0) {
      mouse_x = release_x;
      mouse_y = release_y;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    mouse_b = 0;
  });
  f();
  release.join();
}

// Slots are numbered row by row, and row r starts at column r. Level 1 has n = 4, so row 1 holds
// slots 0 to 3, row 2 slots 4 to 6, and slot 5 is row 2, column 3. An unknown slot fails the test
// and leaves x and y as they were.
void game_fixture::centre_of(int slot, int &x, int &y) {
  using namespace lc;
  float v = layout(level);
  int n = level + 3, s = 0;
  for (int r = 1; r <= n; r++)
    for (int c = r; c <= n; c++, s++)
      if (s == slot) {
        cell k = cell_at(r, c, v);
        x = static_cast<int>(k.x + width / 2);
        y = static_cast<int>(k.y + height / 2);
        return;
      }
  ADD_FAILURE() << "no slot " << slot << " on level " << level;
}

scratch_dir::scratch_dir() {
  path = temp_folder("lastcherry-unit-");
  previous = std::filesystem::current_path().string();
  std::filesystem::create_directory(path + "/images");
  std::filesystem::current_path(path);
}

scratch_dir::~scratch_dir() {
  // Steps out before deleting, as Windows won't remove a folder that is some process's working
  // directory.
  std::filesystem::current_path(previous);
  std::error_code ignored;
  // A test may have taken write permission from images/, which would stop remove_all from emptying
  // it.
  std::filesystem::permissions(path + "/images", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}

std::optional<std::string> file_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream all;
  // An empty file gives an empty string, not nullopt, so callers can tell it from one that won't
  // open.
  all << in.rdbuf();
  return all.str();
}

void write_file(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> folder(const std::string &path) {
  std::vector<std::string> names;
  for (auto &entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  // directory_iterator promises no order, so sorting is what makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}
