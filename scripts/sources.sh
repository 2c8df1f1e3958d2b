#!/usr/bin/env bash
# Downloads Debian source packages without touching the machine's apt set-up:
# a private source list (the machine's own archives, as deb-src) and its own
# package lists, both kept in build-sources/. The Windows and browser builds
# take Allegro's and giflib's sources from here.
#
#   scripts/sources.sh DEST_DIR PACKAGE...
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dest=$(realpath -m "$1")
shift
state=$top/build-sources
mkdir -p "$state/sources.list.d" "$state/lists/partial" "$state/cache" "$dest"

# The machine's own archives (deb822 .sources and one-line .list files), as source archives.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$state/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" >"$state/sources.list.d/$(basename "$f").list"
done
apt_private=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$state/sources.list.d"
             -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache"
             -o APT::Sandbox::User=root)

# Fresh lists once a day at most: the download is the slow part.
if [ -z "$(find "$state/lists" -maxdepth 1 -name '*Sources*' -mtime -1 -print -quit)" ]; then
  apt-get "${apt_private[@]}" update -qq
fi
cd "$dest"
apt-get "${apt_private[@]}" source --download-only "$@"
