#!/usr/bin/env bash
# Builds Allegro 4.4.3.1 with its browser platform (allegro/ beside this
# script, copied over Allegro's sources, and the patch to Allegro's own files)
# and giflib 5.2.1 for the browser with Emscripten, from Debian's source
# packages.
#
#   build-deps.sh WORK_DIR ROOT_DIR
#
# WORK_DIR keeps the downloaded sources and the build trees; ROOT_DIR receives
# include/ and lib/ (liballeg.a, libgif.a). Needs emcc and the source
# tarballs in WORK_DIR (scripts/web.sh sees to both).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(realpath -m "$1")
root=$(realpath -m "$2")
# Debian's emscripten runs its JavaScript optimiser with the node on PATH,
# which may not look in Debian's module folder.
export NODE_PATH=/usr/share/nodejs

cd "$work"
for f in allegro4.4_4.4.3.1.orig.tar.gz giflib_5.2.1.orig.tar.gz; do
  [ -f "$f" ] || { echo "build-deps: $f is missing in $work (bash scripts/sources.sh $work allegro4.4 giflib)" >&2; exit 1; }
done
rm -rf "$root"
mkdir -p "$root/include" "$root/lib"

# Allegro's own CMake takes Emscripten for Unix and configures the X11 port:
# the portable C core is compiled from its file list instead, with the
# POSIX file code and the browser platform (src/emscripten/).
rm -rf allegro-4.4.3.1 build-allegro
tar xzf allegro4.4_4.4.3.1.orig.tar.gz
cp -r "$here/allegro/." allegro-4.4.3.1/
patch -d allegro-4.4.3.1 -p1 -s <"$here/allegro-4.4.3.1-emscripten.patch"
mkdir build-allegro
python3 - allegro-4.4.3.1 >build-allegro/files.txt <<'PY'
import re, sys
text = open(sys.argv[1] + '/cmake/FileList.cmake').read()
def files(name):
    return re.search(r'set\(' + name + r'\s+(.*?)\)', text, re.S).group(1).split()
for f in files('ALLEGRO_SRC_FILES') + files('ALLEGRO_SRC_C_FILES') + ['src/unix/ufile.c']:
    print(f)
PY
(cd allegro-4.4.3.1 && ls src/emscripten/*.c) >>build-allegro/files.txt
# Allegro's own files as upstream leaves them (their unused names and shifts
# of negative numbers are its own); the platform's, ours, with every warning
# and none let through.
compile() {
  case $1 in
    src/emscripten/*) warnings="-Wall -Wextra -Wshadow -Werror" ;;
    *) warnings="-Wall -Wno-unused -Wno-shift-negative-value" ;;
  esac
  emcc -O2 $warnings -DALLEGRO_STATICLINK -DALLEGRO_SRC \
    -Iallegro-4.4.3.1/include -c "allegro-4.4.3.1/$1" -o "build-allegro/$(echo "$1" | tr / _).o"
}
export -f compile
xargs -P2 -I{} bash -c 'compile {}' <build-allegro/files.txt >build-allegro/build.log 2>&1 ||
  { tail -20 build-allegro/build.log >&2; exit 1; }
emar rcs "$root/lib/liballeg.a" build-allegro/*.o
cp -r allegro-4.4.3.1/include/. "$root/include/"

# giflib with Debian's patches (its security fixes among them): the library
# is eight files.
rm -rf giflib-5.2.1 giflib-debian build-gif
tar xzf giflib_5.2.1.orig.tar.gz
mkdir giflib-debian build-gif
tar xJf giflib_5.2.1-*.debian.tar.xz -C giflib-debian
while read -r p; do
  case $p in '' | '#'*) continue ;; esac
  patch -d giflib-5.2.1 -p1 -s <"giflib-debian/debian/patches/$p"
done <giflib-debian/debian/patches/series
for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
  emcc -std=gnu99 -O2 -Wall -c "giflib-5.2.1/$f.c" -o "build-gif/$f.o"
done
emar rcs "$root/lib/libgif.a" build-gif/*.o
cp giflib-5.2.1/gif_lib.h "$root/include/"
echo "build-deps: $(cd "$root/lib" && echo *.a), $(wc -l <build-allegro/files.txt) Allegro files"
