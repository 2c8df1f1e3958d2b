#!/usr/bin/env bash
# Builds the Windows release: installs what is missing, builds the static
# Allegro and giflib once, cross-builds the game with MinGW-w64 and packs the
# installer. Leaves build-windows/game/lastcherry.exe beside its images/ and
# build-windows/lastcherry-<version>-setup.exe.
set -euo pipefail
cd "$(dirname "$0")/.."

# The cross-compiler, Wine to test under and NSIS to pack the installer.
bash scripts/deps.sh g++-mingw-w64-x86-64 mingw-w64-tools wine wine64 nsis cmake make patch xz-utils

# The pictures, sounds and archive are the host build's: its generator runs here.
[ -f build/CMakeCache.txt ] || cmake -S . -B build >/dev/null
cmake --build build --target assets -j"$(nproc)"

# Allegro's and giflib's sources come from Debian's source packages, fetched
# without touching the machine's apt sources; a newer Debian revision's file
# replaces the one at hand once it has arrived. Debian's patch tarball of
# allegro4.4 is missing on the mirror, which is not an error here. Without a
# network, or when a download fails, the sources at hand are used.
deps=build-windows/deps
mkdir -p "$deps/work"
bash scripts/sources.sh "$deps/work" allegro4.4 giflib >"$deps/download.log" 2>&1 || true
sources=(allegro4.4_4.4.3.1.orig.tar.gz giflib_5.2.1.orig.tar.gz giflib_5.2.1-*.debian.tar.xz)
(cd "$deps/work" && ls ${sources[@]}) >/dev/null 2>&1 || { tail -20 "$deps/download.log" >&2; exit 1; }

# Static Allegro and giflib, built again only when their recipe, our files
# copied into Allegro's tree (by name and content) or the sources change.
recipe=(packaging/windows/build-deps.sh packaging/windows/allegro-4.4.3.1-win64.patch
        packaging/windows/toolchain-mingw64.cmake)
stamp=$( (cat "${recipe[@]}"; find packaging/windows/allegro -type f | LC_ALL=C sort | xargs sha256sum
          cd "$deps/work" && sha256sum ${sources[@]}) | sha256sum | cut -d' ' -f1)
if [ "$(cat "$deps/root/stamp" 2>/dev/null)" != "$stamp" ]; then
  echo "Building static Allegro and giflib for Windows into $deps/root"
  bash packaging/windows/build-deps.sh "$deps/work" "$deps/root"
  echo "$stamp" >"$deps/root/stamp"
fi

cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$PWD/packaging/windows/toolchain-mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DLASTCHERRY_WINDOWS_DEPS="$PWD/$deps/root" >/dev/null
cmake --build build-windows -j"$(nproc)"
ls -l build-windows/game/lastcherry.exe build-windows/lastcherry-*-setup.exe
