#!/usr/bin/env bash
# scripts/sources.sh against what a folder of sources collects over time: an
# older Debian revision of giflib is replaced by the one the lists name now,
# so exactly one of each file is left for the builds' globs; other files stay;
# a source list converted earlier from a source the machine no longer has is
# not used again. Needs Debian's mirror.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# What an earlier run left: an older revision, and a list of a gone source.
touch "$dest/giflib_5.2.1-0.1.debian.tar.xz" "$dest/giflib_5.2.1-0.1.dsc" "$dest/notes.txt"
mkdir -p "$top/build-sources/sources.list.d"
stale=$top/build-sources/sources.list.d/gone-from-the-machine.list
echo "deb-src http://127.0.0.1:9/debian bookworm main" >"$stale"

bash "$top/scripts/sources.sh" "$dest" giflib || fail "sources.sh giflib failed"

[ ! -e "$stale" ] || fail "a source list of a source the machine no longer has is still used"
debian=("$dest"/giflib_5.2.1-*.debian.tar.xz)
[ ${#debian[@]} -eq 1 ] || fail "${#debian[@]} Debian tarballs of giflib: ${debian[*]}"
[ ! -e "$dest/giflib_5.2.1-0.1.debian.tar.xz" ] || fail "the older revision is still there"
[ ! -e "$dest/giflib_5.2.1-0.1.dsc" ] || fail "the older revision's .dsc is still there"
[ -s "${debian[0]}" ] && [ -s "$dest/giflib_5.2.1.orig.tar.gz" ] || fail "the current sources are missing"
[ -e "$dest/notes.txt" ] || fail "a file of another name was removed"
echo "sources.sh keeps one revision: $(basename "${debian[0]}")"
