#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit and end-to-end,
# then the unit tests, a short soak and the signal table under ASan and
# UBSan, then a minute of fuzzing the GIF loader; then builds the Windows
# release and plays it under Wine, and the browser build in headless
# Chromium, Firefox and WebKitGTK.
set -euo pipefail
cd "$(dirname "$0")/.."
# The builds fetch source packages through a list of their own: the machine's
# apt sources must come out of the run as they went in.
apt_sources() { find /etc/apt -maxdepth 2 -path '/etc/apt/sources.list*' -type f -exec sha256sum {} + | sort; }
sources_before=$(apt_sources)
bash scripts/deps.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j2

cmake -S . -B build-asan -DLASTCHERRY_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$(nproc)" --target unit_tests kill_save lastcherry close_window
ctest --test-dir build-asan --output-on-failure -j2 -L unit
ctest --test-dir build-asan --output-on-failure -j2 -R '^linux\.(test_soak|test_signals)\.'

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DLASTCHERRY_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_gif
ctest --test-dir build-fuzz --output-on-failure -L fuzz

bash scripts/windows.sh
ctest --test-dir build-windows --output-on-failure -L ci  # all of Windows': -L wine

bash scripts/web.sh
ctest --test-dir build-web --output-on-failure -L ci  # one browser's all: -L chromium, -L firefox, -L webkit

if [ "$(apt_sources)" != "$sources_before" ]; then
  echo "The test run changed the machine's apt sources:" >&2
  diff <(echo "$sources_before") <(apt_sources) >&2 || true
  exit 1
fi
echo "The machine's apt sources are as they were."
