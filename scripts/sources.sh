#!/usr/bin/env bash
# Downloads Debian source packages without touching the machine's apt set-up:
# a private source list (the machine's own archives, as deb-src) and its own
# package lists, both kept in build-sources/. The Windows and browser builds
# take Allegro's and giflib's sources from here. DEST_DIR keeps exactly one
# version of each package's files, the one the lists name now: older ones
# are removed, so a build never picks between two.
#
#   scripts/sources.sh DEST_DIR PACKAGE...
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dest=$(realpath -m "$1")
shift
state=$top/build-sources
# Made anew each time from the machine's sources as they are now: a source
# removed from the machine is removed here too.
rm -rf "$state/sources.list.d"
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

# Fresh lists once a day at most (the download is the slow part), and at
# once when the sources changed.
sources_sum=$(cat "$state/sources.list.d"/* 2>/dev/null | sha256sum | cut -d' ' -f1)
if [ "$(cat "$state/lists.sources" 2>/dev/null)" != "$sources_sum" ] ||
   [ -z "$(find "$state/lists" -maxdepth 1 -name '*Sources*' -mtime -1 -print -quit)" ]; then
  apt-get "${apt_private[@]}" update -qq
  echo "$sources_sum" >"$state/lists.sources"
fi
cd "$dest"
# The files of the versions the lists name now ('URI' name size hash).
wanted=$(apt-get "${apt_private[@]}" source --print-uris "$@" | sed -n "s/^'[^']*' \([^ ]*\) .*/\1/p")
[ -n "$wanted" ] || { echo "sources.sh: no source files listed for $*" >&2; exit 1; }
status=0
apt-get "${apt_private[@]}" source --download-only "$@" || status=$?
for package in "$@"; do
  for f in "${package}"_*; do
    if [ -f "$f" ] && ! grep -qxF "$f" <<<"$wanted"; then rm -f "$f"; fi
  done
done
exit "$status"
