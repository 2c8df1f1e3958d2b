#!/usr/bin/env bash
# scripts/sources.sh against what a folder of sources collects over time: an
# older Debian revision of giflib is replaced by the one the lists name now,
# so exactly one of each file is left for the builds' globs; an older file
# goes only once its replacement has arrived, so a download that fails leaves
# it to build from; other files stay; a source list converted earlier from a
# source the machine no longer has is not used again. Needs Debian's mirror.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
dest=$(mktemp -d)
standin=$(mktemp -d)
trap 'rm -rf "$dest" "$standin"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# What an earlier run left: an older revision, and a list of a gone source.
touch "$dest/giflib_5.2.1-0.1.debian.tar.xz" "$dest/giflib_5.2.1-0.1.dsc" "$dest/notes.txt"
mkdir -p "$top/build-sources/sources.list.d"
stale=$top/build-sources/sources.list.d/gone-from-the-machine.list
echo "deb-src http://127.0.0.1:9/debian bookworm main" >"$stale"

# An apt-get whose downloads fail, as behind a mirror that lags its lists or
# a network that drops: the lists and what they name are the real ones'; a
# download brings nothing (or, with DSC_ONLY set, only the .dsc) and fails.
real_apt=$(command -v apt-get)
cat >"$standin/apt-get" <<EOF
#!/usr/bin/env bash
for arg in "\$@"; do
  if [ "\$arg" = --download-only ]; then
    [ -z "\${DSC_ONLY:-}" ] || "$real_apt" "\$@" --dsc-only >/dev/null 2>&1
    echo "E: Failed to fetch some archives." >&2
    exit 100
  fi
done
exec "$real_apt" "\$@"
EOF
chmod +x "$standin/apt-get"
if PATH="$standin:$PATH" bash "$top/scripts/sources.sh" "$dest" giflib; then
  fail "sources.sh succeeded with a failed download"
fi
[ -e "$dest/giflib_5.2.1-0.1.debian.tar.xz" ] && [ -e "$dest/giflib_5.2.1-0.1.dsc" ] ||
  fail "a failed download removed the older revision, and nothing replaced it: $(ls "$dest")"
if DSC_ONLY=1 PATH="$standin:$PATH" bash "$top/scripts/sources.sh" "$dest" giflib; then
  fail "sources.sh succeeded with a download that brought only the .dsc"
fi
dsc=("$dest"/giflib_5.2.1-*.dsc)
[ ${#dsc[@]} -eq 1 ] && [ -s "${dsc[0]}" ] || fail "the new .dsc did not replace the older one: ${dsc[*]}"
[ -e "$dest/giflib_5.2.1-0.1.debian.tar.xz" ] || fail "the older Debian tarball went before its replacement came"

bash "$top/scripts/sources.sh" "$dest" giflib || fail "sources.sh giflib failed"

[ ! -e "$stale" ] || fail "a source list of a source the machine no longer has is still used"
debian=("$dest"/giflib_5.2.1-*.debian.tar.xz)
[ ${#debian[@]} -eq 1 ] || fail "${#debian[@]} Debian tarballs of giflib: ${debian[*]}"
[ ! -e "$dest/giflib_5.2.1-0.1.debian.tar.xz" ] || fail "the older revision is still there"
[ ! -e "$dest/giflib_5.2.1-0.1.dsc" ] || fail "the older revision's .dsc is still there"
[ -s "${debian[0]}" ] && [ -s "$dest/giflib_5.2.1.orig.tar.gz" ] || fail "the current sources are missing"
[ -e "$dest/notes.txt" ] || fail "a file of another name was removed"

# A second run, with everything at hand, keeps it all.
bash "$top/scripts/sources.sh" "$dest" giflib || fail "a second sources.sh giflib failed"
[ -s "${debian[0]}" ] && [ -s "$dest/giflib_5.2.1.orig.tar.gz" ] || fail "a second run removed the sources"
echo "sources.sh keeps one revision: $(basename "${debian[0]}")"
