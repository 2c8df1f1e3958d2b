#!/usr/bin/env bash
# Downloads Debian source packages without touching the machine's apt set-up:
# a private source list (the machine's own archives, as deb-src) and its own
# package lists, both kept in build-sources/. The Windows and browser builds
# take Allegro's and giflib's sources from here. DEST_DIR keeps one file of
# each kind (.dsc, upstream tarball, Debian tarball) of each package, so a
# build never picks between two: the one the lists name now replaces an
# older one once it has arrived whole. A download that fails (a mirror
# behind its lists, no network) leaves the older file to build from.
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
# The files of the versions the lists name now ('URI' name size hash), asked
# in an empty folder: apt leaves out the files the folder already has.
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
listed=$(cd "$empty" && apt-get "${apt_private[@]}" source --print-uris "$@" | sed -n "s/^'[^']*' //p")
wanted=$(cut -d' ' -f1 <<<"$listed")
cd "$dest"
[ -n "$wanted" ] || { echo "sources.sh: no source files listed for $*" >&2; exit 1; }
status=0
apt-get "${apt_private[@]}" source --download-only "$@" || status=$?

# What a source file is, whatever its version: dsc, orig (or orig-COMPONENT),
# debian, diff or tar (a native package's); a signature is that plus .asc.
kind() {
  case $1 in
    *.asc) echo "$(kind "${1%.asc}").asc" ;;
    *.dsc) echo dsc ;;
    *.orig.tar.*) echo orig ;;
    *.orig-*.tar.*) local c=${1##*.orig-}; echo "orig-${c%%.tar.*}" ;;
    *.debian.tar.*) echo debian ;;
    *.diff.gz) echo diff ;;
    *) echo tar ;;
  esac
}
# Whether a listed file is here whole: its size and hash as listed.
arrived() {
  local size hash
  read -r _ size hash < <(awk -v f="$1" '$1 == f' <<<"$listed")
  [ -f "$1" ] && [ "$(stat -c %s "$1")" = "$size" ] &&
    [ "$(sha256sum "$1" | cut -d' ' -f1)" = "${hash#SHA256:}" ]
}
for package in "$@"; do
  mapfile -t new < <(grep "^${package}_" <<<"$wanted" || true)
  for f in "${package}"_*; do
    if [ ! -f "$f" ] || grep -qxF "$f" <<<"$wanted"; then continue; fi
    # Its replacement: the file of its kind the lists name now, or, for a
    # kind the new version has none of, every file of the new version.
    replacements=()
    for w in "${new[@]}"; do [ "$(kind "$w")" = "$(kind "$f")" ] && replacements+=("$w"); done
    [ ${#replacements[@]} -gt 0 ] || replacements=("${new[@]}")
    whole=1
    for w in "${replacements[@]}"; do arrived "$w" || whole=0; done
    if [ "$whole" = 1 ]; then rm -f "$f"; fi
  done
done
exit "$status"
