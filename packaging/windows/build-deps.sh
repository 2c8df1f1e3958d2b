#!/usr/bin/env bash
# Builds static Allegro 4.4.3.1 (our files of allegro/ copied in, then
# patched: see the patch's header) and giflib 5.2.1 for 64-bit Windows from
# Debian's source packages, and Allegro's tools: the unit tests pack archives
# with its dat.exe under Wine.
#
#   build-deps.sh WORK_DIR ROOT_DIR
#
# WORK_DIR keeps the downloaded sources and the build trees; ROOT_DIR receives
# include/, lib/ (liballeg.a, libgif.a) and bin/ (dat.exe and the other tools). Needs the MinGW-w64 compilers and
# the source tarballs in WORK_DIR (scripts/windows.sh sees to both).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(realpath -m "$1")
root=$(realpath -m "$2")
jobs=$(nproc)

mkdir -p "$work"
cd "$work"
# Only the upstream tarballs and giflib's Debian patches are used (scripts/sources.sh fetches them).
for f in allegro4.4_4.4.3.1.orig.tar.gz giflib_5.2.1.orig.tar.gz; do
  [ -f "$f" ] || { echo "build-deps: $f is missing in $work (bash scripts/sources.sh $work allegro4.4 giflib)" >&2; exit 1; }
done

rm -rf "$root"
mkdir -p "$root/include" "$root/lib"

rm -rf allegro-4.4.3.1 build-allegro
tar xzf allegro4.4_4.4.3.1.orig.tar.gz
# Our own files (the mouse's hold-back) go over Allegro's tree as they are;
# the patch changes Allegro's own files and builds ours.
cp -R "$here/allegro/." allegro-4.4.3.1/
patch -d allegro-4.4.3.1 -p1 -s <"$here/allegro-4.4.3.1-win64.patch"
cmake -S allegro-4.4.3.1 -B build-allegro -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$here/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DSHARED=off -DWANT_EXAMPLES=off -DWANT_TOOLS=on -DWANT_TESTS=off \
  -DWANT_ALLEGROGL=off -DWANT_LOADPNG=off -DWANT_LOGG=off -DWANT_JPGALLEG=off \
  -DCMAKE_INSTALL_PREFIX="$root" >build-allegro.log
cmake --build build-allegro -j"$jobs" >>build-allegro.log 2>&1 ||
  { tail -20 build-allegro.log >&2; exit 1; }
cmake --install build-allegro >>build-allegro.log

# giflib with Debian's patches (its security fixes among them). Its own
# Makefile builds shared libraries and tools too; the library is eight files.
rm -rf giflib-5.2.1 giflib-debian build-gif
tar xzf giflib_5.2.1.orig.tar.gz
mkdir giflib-debian build-gif
tar xJf giflib_5.2.1-*.debian.tar.xz -C giflib-debian
while read -r p; do
  case $p in '' | '#'*) continue ;; esac
  patch -d giflib-5.2.1 -p1 -s <"giflib-debian/debian/patches/$p"
done <giflib-debian/debian/patches/series
for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
  x86_64-w64-mingw32-gcc -std=gnu99 -O2 -Wall -Wno-format-truncation \
    -c "giflib-5.2.1/$f.c" -o "build-gif/$f.o"
done
x86_64-w64-mingw32-ar rcs "$root/lib/libgif.a" build-gif/*.o
cp giflib-5.2.1/gif_lib.h "$root/include/"
echo "build-deps: $(cd "$root/lib" && echo *.a)"
