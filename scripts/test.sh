#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit and end-to-end,
# then the unit tests, a short soak and the signal table under ASan and
# UBSan, then a minute of fuzzing the GIF loader; then builds the Windows
# release and plays it under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j2

cmake -S . -B build-asan -DLASTCHERRY_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$(nproc)" --target unit_tests kill_save lastcherry
ctest --test-dir build-asan --output-on-failure -j2 -L unit
ctest --test-dir build-asan --output-on-failure -j2 -R '^e2e\.(test_soak|test_signals)\.'

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DLASTCHERRY_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_gif
ctest --test-dir build-fuzz --output-on-failure -L fuzz

bash scripts/windows.sh
ctest --test-dir build-windows --output-on-failure -L wine
