// The temporary copies replace_file() writes beside a file: hidden, named
// for the game, so that no file a player names (test.txt.backup, say) is
// ever taken for one.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "files/files.h"

namespace lc {

static const char marker[] = ".lastcherry-";
static const size_t random_part = 6;

// "dir/name" gives "dir/.name.lastcherry-" and the XXXXXX for mkstemp.
std::string temporary_template(const char *path) {
  const std::string p = path;
  const size_t name = p.find_last_of('/') + 1;  // 0 when there is no folder
  return p.substr(0, name) + "." + p.substr(name) + marker + std::string(random_part, 'X');
}

// A save's copy lives for a few milliseconds: one that is a minute old was
// left by a save that was killed. A younger one may be another copy of the
// game saving right now.
void remove_leftovers(const char *path) {
  const std::filesystem::path target = path;
  const std::string stem = "." + target.filename().string() + marker;
  const auto now = std::filesystem::file_time_type::clock::now();
  std::error_code ec;
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  for (const auto &entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != stem.size() + random_part || name.compare(0, stem.size(), stem) != 0 ||
        !std::all_of(name.begin() + stem.size(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
      continue;
    std::error_code age_ec;
    const auto written = std::filesystem::last_write_time(entry.path(), age_ec);
    if (!age_ec && now - written >= leftover_age) std::filesystem::remove(entry.path(), age_ec);
  }
}

}  // namespace lc
