#!/usr/bin/env bash
# Builds the game for the browser: installs what is missing, builds Allegro
# with its browser platform and giflib once (again only when their recipe
# changes), cross-builds the game with Emscripten and writes the folder
# players get, build-web/site/, and build-web/lastcherry-<version>-web.zip.
#
#   bash scripts/web.sh          build
#   bash scripts/web.sh serve    build, then serve build-web/site on http://127.0.0.1:8080/
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian's emscripten runs its JavaScript tools with the node on PATH, which
# may not look in Debian's module folder.
export NODE_PATH=/usr/share/nodejs

# The compiler, and the browsers (WebKit under its own X server, decoding
# the intro's FLAC with GStreamer's good plugins) and the DevTools client
# the tests drive; Firefox plays sound only through a sound server, here its
# own PulseAudio whose output goes nowhere. flac packs the intro's music.
bash scripts/deps.sh emscripten chromium firefox-esr webkit2gtk-driver gstreamer1.0-plugins-good xvfb python3-websocket python3-pil python3-numpy cmake make patch xz-utils pulseaudio flac

# The pictures, sounds and archive are the host build's: its generator runs here.
[ -f build/CMakeCache.txt ] || cmake -S . -B build >/dev/null
cmake --build build --target assets -j2

# Allegro's and giflib's sources come from Debian's source packages, fetched
# without touching the machine's apt sources; a newer Debian revision
# replaces the one at hand. Allegro's Debian tarball may be missing: only the
# upstream one is used. Without a network the sources at hand are used.
deps=build-web/deps
mkdir -p "$deps/work"
bash scripts/sources.sh "$deps/work" allegro4.4 giflib >"$deps/download.log" 2>&1 || true
sources=(allegro4.4_4.4.3.1.orig.tar.gz giflib_5.2.1.orig.tar.gz giflib_5.2.1-*.debian.tar.xz)
(cd "$deps/work" && ls ${sources[@]}) >/dev/null 2>&1 || { tail -20 "$deps/download.log" >&2; exit 1; }

# Allegro and giflib for the browser, built again only when their recipe
# (the script, the patch, the platform's files and their names), the
# compiler or the sources change.
mapfile -t platform < <(find packaging/web/allegro -type f | LC_ALL=C sort)
recipe=(packaging/web/build-deps.sh packaging/web/allegro-4.4.3.1-emscripten.patch "${platform[@]}")
stamp=$( (sha256sum "${recipe[@]}"; emcc --version | head -1; cd "$deps/work" && sha256sum ${sources[@]}) |
  sha256sum | cut -d' ' -f1)
if [ "$(cat "$deps/root/stamp" 2>/dev/null)" != "$stamp" ]; then
  echo "Building Allegro and giflib for the browser into $deps/root"
  bash packaging/web/build-deps.sh "$deps/work" "$deps/root"
  echo "$stamp" >"$deps/root/stamp"
fi

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DLASTCHERRY_WEB_DEPS="$PWD/$deps/root" \
  -DLASTCHERRY_HOST_BUILD="$PWD/build" >/dev/null
cmake --build build-web -j2
ls -l build-web/site build-web/lastcherry-web-*.zip

if [ "${1:-}" = serve ]; then
  echo "Serving build-web/site on http://127.0.0.1:8080/ (Ctrl+C stops it)"
  exec /usr/bin/python3 tests/web/serve.py build-web/site 8080
fi
