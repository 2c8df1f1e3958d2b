#!/usr/bin/env bash
# Runs the asset generator twice into two fresh folders and compares every
# file it wrote, byte for byte: a build must give the same assets every time.
#
#   assets_deterministic.sh MAKE_ASSETS DAT_TOOL [PASSWORD]
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 MAKE_ASSETS DAT_TOOL [PASSWORD]" >&2
  exit 2
fi
make_assets=$1
dat_tool=$2
password=${3:-quilm}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for run in a b; do
  "$make_assets" "$tmp/$run/images" "$tmp/$run/generated/tolvane.h" "$tmp/$run/work" "$password" "$dat_tool"
done

# Both runs must have written the same set of files: the game's 39 pictures,
# the pictures for players without a mouse, the archive, its header, and the
# archive's pieces.
(cd "$tmp/a" && find . -type f ! -name '*.log' | sort) >"$tmp/files_a"
(cd "$tmp/b" && find . -type f ! -name '*.log' | sort) >"$tmp/files_b"
if ! diff -u "$tmp/files_a" "$tmp/files_b"; then
  echo "FAIL: the two runs wrote different files" >&2
  exit 1
fi
help='hint-tap hint-keys1 hint-keys2 hint-keys3 hint-pad focus muted rules-tap'
missing=
for name in $help; do
  grep -qx "./images/$name.gif" "$tmp/files_a" || missing="$missing $name.gif"
done
pictures=$(grep -c '^./images/.*\.gif$' "$tmp/files_a" || true)
if [ "$pictures" -ne $((39 + $(wc -w <<<"$help"))) ] || [ -n "$missing" ] ||
  ! grep -qx './images/tolvane.dat' "$tmp/files_a" || ! grep -qx './generated/tolvane.h' "$tmp/files_a"; then
  echo "FAIL: expected 39 GIFs, the help pictures, tolvane.dat and tolvane.h; missing:${missing:- none}; got:" >&2
  cat "$tmp/files_a" >&2
  exit 1
fi

status=0
compared=0
while read -r f; do
  compared=$((compared + 1))
  if ! cmp "$tmp/a/$f" "$tmp/b/$f"; then
    status=1
  fi
done <"$tmp/files_a"

if [ $status -ne 0 ]; then
  echo "FAIL: the generator's output differs between two runs" >&2
  exit 1
fi
echo "assets deterministic: $compared files identical"
