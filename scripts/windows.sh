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

# Static Allegro and giflib, built again only when their recipe changes.
deps=build-windows/deps
recipe=(packaging/windows/build-deps.sh packaging/windows/allegro-4.4.3.1-win64.patch
        packaging/windows/toolchain-mingw64.cmake)
stamp=$(cat "${recipe[@]}" | sha256sum | cut -d' ' -f1)
if [ "$(cat "$deps/root/stamp" 2>/dev/null)" != "$stamp" ]; then
  # Allegro's and giflib's sources come from Debian's source packages,
  # fetched without touching the machine's apt sources.
  if ! ls "$deps/work"/allegro4.4_4.4.3.1.orig.tar.gz "$deps/work"/giflib_5.2.1.orig.tar.gz \
      "$deps/work"/giflib_5.2.1-*.debian.tar.xz >/dev/null 2>&1; then
    mkdir -p "$deps"
    # Debian's patch tarball of allegro4.4 is missing on the mirror, which
    # is not an error here: build-deps.sh names any file that is missing.
    bash scripts/sources.sh "$deps/work" allegro4.4 giflib >"$deps/download.log" 2>&1 || true
  fi
  echo "Building static Allegro and giflib for Windows into $deps/root"
  bash packaging/windows/build-deps.sh "$deps/work" "$deps/root"
  echo "$stamp" >"$deps/root/stamp"
fi

cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$PWD/packaging/windows/toolchain-mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DLASTCHERRY_WINDOWS_DEPS="$PWD/$deps/root" >/dev/null
cmake --build build-windows -j"$(nproc)"
ls -l build-windows/game/lastcherry.exe build-windows/lastcherry-*-setup.exe
