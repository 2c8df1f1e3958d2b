#!/usr/bin/env bash
# Every figure of an idle game and of what a changed frame costs, in one
# run: builds what they need (the native game in build/, the page in
# build-web/), then bench/web_timing.py's parts for them, each figure the
# median of 3 windows or rounds with its spread, the machine's load average
# at the start and the end. Take them on a quiet machine (a 1-minute load
# under 1.5): on a busy one every figure is larger.
#   bash bench/idle.sh [more web_timing.py options]
#   idle      the menu and a match left alone: the page (Chromium's group, at
#             most 0.03 of a core), the native game and Xvfb (the match at
#             most 0.05) and where the native match's time goes
#   engines   the idle page in Firefox and WebKit
#   wake      a key from rest to the changed picture (under 50 ms)
#   phone     Chromium's 4x CPU throttling: a tap from rest (under 100 ms
#             beyond the 300 ms wait), the idle page (at most 0.10 of a
#             phone's core)
#   changed   CPU per changed frame, native and page, the same input path
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j2 --target lastcherry frame_rounds count_puts same_size_preload
bash scripts/web.sh >/dev/null
NODE_PATH=/usr/share/nodejs cmake --build build-web -j2 --target frame_rounds lastcherry_named >/dev/null
exec /usr/bin/python3 bench/web_timing.py --no-build --parts idle,engines,wake,phone,changed --windows 3 \
  --changed-rounds 3 "$@"
